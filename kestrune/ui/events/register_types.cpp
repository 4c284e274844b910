/*
 * Describes the event layer to the type registry: the trigger enum and four behaviour types, each
 * with its name, base and fields. The UI root's types are registered first, and a base is
 * registered ahead of the type that names it. In the field chains, Hidden applies to the field
 * just before it, so the two must stay together when lines are moved.
 */
#include "kestrune/ui/events/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/ui/events/event_click_penetrate.h"
#include "kestrune/ui/events/ui_animation_event.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/root/register_types.h"

namespace Kestrune::UI {

void RegisterUiEventsTypes(Engine::TypeRegistry& r) {
    RegisterUiRootTypes(r);
    // The list is written out by hand, not derived from the enum, so a new trigger needs its own
    // line here to be known by name.
    r.RegisterEnum<UIEventTrigger>("Kestrune.UI.UIEventTrigger")
        .Value("PointerEnter", UIEventTrigger::PointerEnter)
        .Value("PointerExit", UIEventTrigger::PointerExit)
        .Value("PointerDown", UIEventTrigger::PointerDown)
        .Value("PointerUp", UIEventTrigger::PointerUp)
        .Value("PointerClick", UIEventTrigger::PointerClick)
        .Value("Drag", UIEventTrigger::Drag)
        .Value("Drop", UIEventTrigger::Drop)
        .Value("Scroll", UIEventTrigger::Scroll)
        .Value("UpdateSelected", UIEventTrigger::UpdateSelected)
        .Value("Select", UIEventTrigger::Select)
        .Value("Deselect", UIEventTrigger::Deselect)
        .Value("Move", UIEventTrigger::Move)
        .Value("InitializePotentialDrag", UIEventTrigger::InitializePotentialDrag)
        .Value("BeginDrag", UIEventTrigger::BeginDrag)
        .Value("EndDrag", UIEventTrigger::EndDrag)
        .Value("Submit", UIEventTrigger::Submit)
        .Value("Cancel", UIEventTrigger::Cancel);
    // Registered without fields, and ahead of UIEvent, which names it as its base.
    r.Register<UILuaEvent, Engine::Behaviour>("Kestrune.UI.UILuaEvent");
    // Scripts set the stored states through Interactive, Highlight and ClickPassEvent.
    r.Register<UIEvent, UILuaEvent>("Kestrune.UI.UIEvent")
        .Field("_interactive", &UIEvent::_interactive)
        .Hidden()
        .Field("_highlight", &UIEvent::_highlight)
        .Hidden()
        .Field("_clickPassEvent", &UIEvent::_clickPassEvent)
        .Hidden()
        .Field("PressScale", &UIEvent::PressScale)
        .Field("ClickAudioKey", &UIEvent::ClickAudioKey)
        .Field("OnPointerDownEvent", &UIEvent::OnPointerDownEvent)
        .Hidden()
        .Field("OnPointerUpEvent", &UIEvent::OnPointerUpEvent)
        .Hidden()
        .Field("OnHighlightOnEvent", &UIEvent::OnHighlightOnEvent)
        .Hidden()
        .Field("OnHighlightOffEvent", &UIEvent::OnHighlightOffEvent)
        .Hidden()
        .Field("OnInteractiveOnEvent", &UIEvent::OnInteractiveOnEvent)
        .Hidden()
        .Field("OnInteractiveOffEvent", &UIEvent::OnInteractiveOffEvent)
        .Hidden();
    r.Register<EventClickPenetrate, Engine::Behaviour>("Kestrune.UI.EventClickPenetrate")
        .Field("IsPenetrate", &EventClickPenetrate::IsPenetrate);
    // Only the id is registered as a field. The handler is a callable assigned at run time, so it
    // isn't listed here.
    r.Register<UIAnimationEvent, Engine::Behaviour>("Kestrune.UI.UIAnimationEvent")
        .Field("AnimationId", &UIAnimationEvent::AnimationId);
}

}  // namespace Kestrune::UI

/*
 * Turns pointer, selection and navigation events into listener calls, with press scaling, a click
 * sound and optional passing to the element beneath. Real input enters through the On... handlers
 * and scripted input through the Simulate... methods; both end in Deliver, which stores the event
 * data and then calls the listeners for the trigger. Down, up and click take a detour through
 * shared methods that add the extra effects. Start has to run before scaling works, because it
 * captures the scales that StartScale and OnDisable use.
 */
#include "kestrune/ui/events/ui_event.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_runner.h"
#include "kestrune/ui/events/pass_event.h"
#include "kestrune/ui/root/kes_ui.h"

namespace Kestrune::UI {

using Engine::AxisEventData;
using Engine::BaseEventData;
using Engine::PointerEventData;

// The state is stored before the event fires, so a handler that reads it sees the new value. The
// event fires on every call, even when the value hasn't changed.
void UIEvent::SetInteractive(bool value) {
    _interactive = value;
    (value ? OnInteractiveOnEvent : OnInteractiveOffEvent).Invoke();
}

void UIEvent::SetHighlight(bool value) {
    _highlight = value;
    (value ? OnHighlightOnEvent : OnHighlightOffEvent).Invoke();
}

void UIEvent::PlayAudio() {
    if (!ClickAudioKey.empty()) KesUI::PlayAudio(ClickAudioKey);
}

void UIEvent::OnEndEdit() {
    // Clears the stored data first, so a Submit listener doesn't find the event of an earlier
    // trigger.
    StoreEventData(nullptr);
    CallEventDelegate(UIEventTrigger::Submit);
}

void UIEvent::Deliver(BaseEventData* eventData, UIEventTrigger trigger) {
    // Must come before the call, so that the stored data belongs to this trigger while its
    // listeners run.
    StoreEventData(eventData);
    CallEventDelegate(trigger);
}

// Runs the visual feedback first, then this object's own listeners, and passes the event on last.
// A null event, possible in a simulated press, still does all but the passing.
void UIEvent::PointerDown(PointerEventData* e) {
    StartScale(true);
    OnPointerDownEvent.Invoke();
    Deliver(e, UIEventTrigger::PointerDown);
    if (_clickPassEvent && e)
        PassEvent<Engine::IPointerDownHandler>(gameObject(), *e,
                                               [&](Engine::IPointerDownHandler& h) { h.OnPointerDown(*e); });
}

void UIEvent::PointerUp(PointerEventData* e) {
    StartScale(false);
    OnPointerUpEvent.Invoke();
    Deliver(e, UIEventTrigger::PointerUp);
    if (_clickPassEvent && e)
        PassEvent<Engine::IPointerUpHandler>(gameObject(), *e,
                                             [&](Engine::IPointerUpHandler& h) { h.OnPointerUp(*e); });
}

// The sound starts before the listeners run, so it plays even if one of them throws or closes the
// panel.
void UIEvent::PointerClick(PointerEventData* e) {
    PlayAudio();
    Deliver(e, UIEventTrigger::PointerClick);
    if (_clickPassEvent && e)
        PassEvent<Engine::IPointerClickHandler>(
            gameObject(), *e, [&](Engine::IPointerClickHandler& h) { h.OnPointerClick(*e); });
}

void UIEvent::OnPointerEnter(PointerEventData& e) {
    Deliver(&e, UIEventTrigger::PointerEnter);
}
void UIEvent::OnPointerExit(PointerEventData& e) {
    Deliver(&e, UIEventTrigger::PointerExit);
}
void UIEvent::OnPointerDown(PointerEventData& e) {
    PointerDown(&e);
}
void UIEvent::OnPointerUp(PointerEventData& e) {
    PointerUp(&e);
}
void UIEvent::OnPointerClick(PointerEventData& e) {
    PointerClick(&e);
}
void UIEvent::OnDrop(PointerEventData& e) {
    Deliver(&e, UIEventTrigger::Drop);
}
void UIEvent::OnScroll(PointerEventData& e) {
    Deliver(&e, UIEventTrigger::Scroll);
}
void UIEvent::OnUpdateSelected(BaseEventData& e) {
    Deliver(&e, UIEventTrigger::UpdateSelected);
}
void UIEvent::OnSelect(BaseEventData& e) {
    Deliver(&e, UIEventTrigger::Select);
}
void UIEvent::OnDeselect(BaseEventData& e) {
    Deliver(&e, UIEventTrigger::Deselect);
}
void UIEvent::OnMove(AxisEventData& e) {
    Deliver(&e, UIEventTrigger::Move);
}
void UIEvent::OnInitializePotentialDrag(PointerEventData& e) {
    Deliver(&e, UIEventTrigger::InitializePotentialDrag);
}
void UIEvent::OnSubmit(BaseEventData& e) {
    Deliver(&e, UIEventTrigger::Submit);
}
void UIEvent::OnCancel(BaseEventData& e) {
    Deliver(&e, UIEventTrigger::Cancel);
}

namespace {
// Used only for the error text below, whose caller asks for down, up or click; the default
// therefore means click.
const char* HandlerName(UIEventTrigger trigger) {
    switch (trigger) {
        case UIEventTrigger::PointerDown:
            return "OnPointerDown";
        case UIEventTrigger::PointerUp:
            return "OnPointerUp";
        default:
            return "OnPointerClick";
    }
}
}  // namespace

void UIEvent::SimulatePointer(UIEventTrigger trigger, const std::shared_ptr<PointerEventData>& eventData) {
    const bool passes = trigger == UIEventTrigger::PointerDown || trigger == UIEventTrigger::PointerUp ||
                        trigger == UIEventTrigger::PointerClick;
    // Throws before any scaling, sound or listener call. With ClickPassEvent on, a PointerUp
    // without data fails here, while a Scroll without data is delivered, since only down, up and
    // click are passed on.
    if (passes && _clickPassEvent && !eventData)
        throw std::invalid_argument(std::string("UIEvent.") + HandlerName(trigger) +
                                    ": ClickPassEvent is on and passing the event on needs its event data");
    PointerEventData* e = eventData.get();
    // The data may outlive the event system it came from: it now belongs to the current one.
    if (e) e->eventSystem = Engine::EventSystem::current();
    switch (trigger) {
        case UIEventTrigger::PointerDown:
            PointerDown(e);
            break;
        case UIEventTrigger::PointerUp:
            PointerUp(e);
            break;
        case UIEventTrigger::PointerClick:
            PointerClick(e);
            break;
        // Other triggers have no scaling, sound or passing, so they go straight to the listeners.
        default:
            Deliver(e, trigger);
            break;
    }
}

void UIEvent::SimulateBase(UIEventTrigger trigger, const std::shared_ptr<BaseEventData>& eventData) {
    if (eventData) eventData->eventSystem = Engine::EventSystem::current();
    Deliver(eventData.get(), trigger);
}

void UIEvent::SimulateMove(const std::shared_ptr<AxisEventData>& eventData) {
    if (eventData) eventData->eventSystem = Engine::EventSystem::current();
    Deliver(eventData.get(), UIEventTrigger::Move);
}

// Captures the scale at this moment as the resting one. A scale set later by other code is
// overwritten by the next press animation or by OnDisable.
void UIEvent::Start() {
    _cachedTransform = transform();
    _defaultScale = _cachedTransform->localScale();
    _pressedScale = _defaultScale * UIUtility::PRESS_SCALE_SIZE;
}

void UIEvent::StartScale(bool pressed) {
    _pressed = pressed;
    _scaleTime = 0;
    _pressScaleStarted = true;
    // The running tween has to stop first, or two tweens would write the same scale during a quick
    // press and release.
    if (_scaleTween) _scaleTween->Kill();
    _scaleTween = nullptr;
    // Before Start there is no transform and no captured scale, so nothing is animated.
    if (!PressScale || !_cachedTransform) return;
    // Always from the full default or pressed scale, not from the current one.
    const Engine::Vector3 from = pressed ? _defaultScale : _pressedScale;
    const Engine::Vector3 to = pressed ? _pressedScale : _defaultScale;
    Engine::Ref<Engine::Transform> target(_cachedTransform);
    // The callbacks hold references that are checked on each use, because the object may be
    // destroyed while the tween runs.
    Engine::Ref<UIEvent> self(this);
    auto tween = Engine::Tweens::To(
        [target] { return target ? target->localScale() : Engine::Vector3(); },
        [target](Engine::Vector3 scale) {
            if (Engine::Transform* t = target.Get()) t->SetLocalScale(scale);
        },
        to, UIUtility::PRESS_SCALE_TIME);
    // Sets the start value explicitly; otherwise the tween would begin at the current scale read
    // by the getter.
    tween->ChangeValues(from, to, UIUtility::PRESS_SCALE_TIME);
    tween->SetEase(Engine::Ease::Linear).SetLink(gameObject()).OnComplete([self] {
        if (UIEvent* e = self.Get()) e->_pressScaleStarted = false;
    });
    _scaleTween = tween;
}

// Disabling in the middle of a press would leave the object at a partial scale, so the tween is
// stopped and the resting scale restored at once. Before Start the transform is null and the scale
// is left alone.
void UIEvent::OnDisable() {
    if (!PressScale) return;
    if (_scaleTween) _scaleTween->Kill();
    _scaleTween = nullptr;
    _scaleTime = 0;
    _pressScaleStarted = false;
    if (_cachedTransform) _cachedTransform->SetLocalScale(_defaultScale);
}

}  // namespace Kestrune::UI

/*
 * Hands clicks on through PassEvent, which drops them when the current hit is another object, such
 * as a child.
 */
#include "kestrune/ui/events/event_click_penetrate.h"

#include "kestrune/ui/events/pass_event.h"

namespace Kestrune::UI {

void EventClickPenetrate::OnPointerClick(Engine::PointerEventData& eventData) {
    if (!IsPenetrate) return;
    PassEvent<Engine::IPointerClickHandler>(
        gameObject(), eventData, [&](Engine::IPointerClickHandler& h) { h.OnPointerClick(eventData); });
}

}  // namespace Kestrune::UI

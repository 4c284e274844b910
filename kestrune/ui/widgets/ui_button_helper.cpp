/*
 * Picks an authored event list by index or by state and fires it. AutoState derives the state from
 * the element's UIEvent, which Event() looks up and caches, and goes through the state overload.
 */
#include "kestrune/ui/widgets/ui_button_helper.h"

#include "engine/core/game_object.h"

namespace Kestrune::UI {

UIEvent* UIButtonHelper::Event() {
    if (!_uiEvent) _uiEvent = gameObject()->GetComponent<UIEvent>();
    return _uiEvent.Get();
}

// An element without a UIEvent counts as interactive and not highlighted.
bool UIButtonHelper::Interactive() {
    UIEvent* e = Event();
    return !e || e->Interactive();
}

// index is a position in buttonStateInfos, not a ButtonState value: 3 is the fourth entry whatever
// its State.
void UIButtonHelper::SwitchButtonState(int index) {
    if (index < 0 || index >= static_cast<int>(buttonStateInfos.size())) return;
    if (buttonStateInfos[index].State == ButtonState::Press && !Interactive()) return;
    // Copied because a listener may change buttonStateInfos while the events run.
    const PersistentEvent events = buttonStateInfos[index].Events;
    events.Invoke();
}

void UIButtonHelper::SwitchButtonState(ButtonState state) {
    if (state == ButtonState::Press && !Interactive()) return;
    for (const ButtonStateInfo& info : buttonStateInfos)
        if (info.State == state) {
            const PersistentEvent events = info.Events;
            events.Invoke();
            // Later entries of the same state do not fire, and the loop never reads a list that a
            // listener has changed.
            return;
        }
}

// With no UIEvent this ends in Common.
void UIButtonHelper::AutoState() {
    if (!Interactive())
        SwitchButtonState(ButtonState::Disable);
    else if (UIEvent* e = Event(); e && e->Highlight())
        SwitchButtonState(ButtonState::Highlight);
    else
        SwitchButtonState(ButtonState::Common);
}

}  // namespace Kestrune::UI

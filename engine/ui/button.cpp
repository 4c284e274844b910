/*
 * Left clicks and submits both end in Press, which fires onClick only while the button is usable.
 */
#include "engine/ui/button.h"

namespace Engine {

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace Engine

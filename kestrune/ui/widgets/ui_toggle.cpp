/*
 * Forwards value changes to the script and wraps each pointer click in two further script
 * callbacks.
 */
#include "kestrune/ui/widgets/ui_toggle.h"

#include "engine/core/ref.h"
#include "kestrune/ui/widgets/script_callback.h"

namespace Kestrune::UI {

void UIToggle::Start() {
    Engine::Toggle::Start();
    onValueChanged.RemoveAllListeners();  // run-time listeners go, authored ones stay
    Engine::Ref<UIToggle> self(this);
    onValueChanged.Add([self](bool) {
        if (UIToggle* t = self.Get()) CallProtected(t->onChanged, t);
    });
}

void UIToggle::OnPointerClick(Engine::PointerEventData& eventData) {
    // Runs ahead of the base click handling, so the script still sees the state from before the
    // click.
    CallProtected(beforeClick, this);
    Engine::Toggle::OnPointerClick(eventData);
    CallProtected(afterClick, this);
}

}  // namespace Kestrune::UI

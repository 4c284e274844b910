/*
 * Passes the slider's value changes to the script callback, holding the widget weakly so that a
 * late event after its destruction calls nothing.
 */
#include "kestrune/ui/widgets/ui_slider.h"

#include "engine/core/ref.h"
#include "kestrune/ui/widgets/script_callback.h"

namespace Kestrune::UI {

void UISlider::Start() {
    Engine::Slider::Start();
    onValueChanged.RemoveAllListeners();  // run-time listeners go, authored ones stay
    Engine::Ref<UISlider> self(this);
    onValueChanged.Add([self](float) {
        if (UISlider* s = self.Get()) CallProtected(s->onChanged, s);
    });
}

}  // namespace Kestrune::UI

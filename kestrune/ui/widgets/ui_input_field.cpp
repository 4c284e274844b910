/*
 * Connects the input field's change and end-edit events to the script callbacks when the widget
 * starts.
 */
#include "kestrune/ui/widgets/ui_input_field.h"

#include "engine/core/ref.h"
#include "kestrune/ui/widgets/script_callback.h"

namespace Kestrune::UI {

void UIInputField::Start() {
    Engine::InputField::Start();
    // Listeners hold a weak reference, so an event arriving after the widget is destroyed calls
    // nothing.
    Engine::Ref<UIInputField> self(this);
    onValueChanged.RemoveAllListeners();  // run-time listeners go, authored ones stay
    onValueChanged.Add([self](const std::string&) {
        if (UIInputField* f = self.Get()) CallProtected(f->onChanged, f);
    });
    onEndEdit.RemoveAllListeners();
    onEndEdit.Add([self](const std::string&) {
        if (UIInputField* f = self.Get()) CallProtected(f->onSubmit, f);
    });
}

}  // namespace Kestrune::UI

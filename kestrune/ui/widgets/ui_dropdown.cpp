#include "kestrune/ui/widgets/ui_dropdown.h"

#include "engine/core/ref.h"
#include "kestrune/ui/widgets/script_callback.h"

namespace Kestrune::UI {

void UIDropdown::Start() {
    Engine::Dropdown::Start();
    onValueChanged.Clear();
    Engine::Ref<UIDropdown> self(this);
    onValueChanged.Add([self](int) {
        if (UIDropdown* d = self.Get()) CallProtected(d->onChanged, d);
    });
}

}  // namespace Kestrune::UI

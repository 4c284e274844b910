/*
 * Adds options with an optional sprite and forwards value changes to onChanged through a listener
 * installed in Start.
 */
#include "kestrune/ui/widgets/ui_dropdown.h"

#include "engine/core/ref.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/widgets/script_callback.h"

namespace Kestrune::UI {

void UIDropdown::AddOption(const std::string& text, const std::string& spriteName) {
    Engine::OptionData option{text};
    if (!spriteName.empty()) option.image = KesUI::GetSprite(spriteName);
    AddOptions(std::vector<Engine::OptionData>{std::move(option)});
}

void UIDropdown::Start() {
    Engine::Dropdown::Start();
    // Listeners added in code before this point are lost.
    onValueChanged.RemoveAllListeners();  // run-time listeners go, authored ones stay
    Engine::Ref<UIDropdown> self(this);
    // onChanged is read when the event fires, so it can be assigned after Start; a widget that is
    // gone is skipped.
    onValueChanged.Add([self](int) {
        if (UIDropdown* d = self.Get()) CallProtected(d->onChanged, d);
    });
}

}  // namespace Kestrune::UI

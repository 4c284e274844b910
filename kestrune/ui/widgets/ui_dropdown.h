#pragma once
// UIDropdown: the dropdown widget; reports selection changes to the script callback onChanged
// with the widget itself.
#include <functional>
#include <string>

#include "engine/script/lua_ref.h"
#include "engine/ui/dropdown.h"

namespace Kestrune::UI {

class UIDropdown : public Engine::Dropdown {
public:
    Engine::Script::LuaRef parameter;
    std::function<void(UIDropdown*)> onChanged;

    // Appends an option with that text and, unless spriteName is empty, the sprite of that name
    // in the default atlas (none when it is missing).
    void AddOption(const std::string& text, const std::string& spriteName);

    void Start() override;
};

}  // namespace Kestrune::UI

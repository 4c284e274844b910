#pragma once
// UIDropdown: the dropdown widget; reports selection changes to the script callback onChanged
// with the widget itself.
#include <functional>

#include "engine/script/lua_ref.h"
#include "engine/ui/dropdown.h"

namespace Kestrune::UI {

class UIDropdown : public Engine::Dropdown {
public:
    Engine::Script::LuaRef parameter;
    std::function<void(UIDropdown*)> onChanged;

    void Start() override;
};

}  // namespace Kestrune::UI

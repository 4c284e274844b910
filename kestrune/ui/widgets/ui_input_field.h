#pragma once
// UIInputField: the input-field widget; reports text changes to onChanged and the end of an
// edit to onSubmit, each with the widget itself.
#include <functional>

#include "engine/script/lua_ref.h"
#include "engine/ui/input_field.h"

namespace Kestrune::UI {

class UIInputField : public Engine::InputField {
public:
    Engine::Script::LuaRef parameter;
    std::function<void(UIInputField*)> onChanged;
    std::function<void(UIInputField*)> onSubmit;

    void Start() override;
};

}  // namespace Kestrune::UI

#pragma once
// UISlider: the slider widget; reports value changes to the script callback onChanged with the
// widget itself. The new value is read from the widget.
#include <functional>

#include "engine/script/lua_ref.h"
#include "engine/ui/slider.h"

namespace Kestrune::UI {

class UISlider : public Engine::Slider {
public:
    Engine::Script::LuaRef parameter;
    std::function<void(UISlider*)> onChanged;

    void Start() override;
};

}  // namespace Kestrune::UI

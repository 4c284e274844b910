#pragma once
// UIToggle: the toggle widget; a click calls beforeClick, the toggle's own click handling
// (which may report onChanged), then afterClick, each with the widget itself.
#include <functional>

#include "engine/script/lua_ref.h"
#include "engine/ui/toggle.h"

namespace Kestrune::UI {

class UIToggle : public Engine::Toggle {
public:
    Engine::Script::LuaRef parameter;
    std::function<void(UIToggle*)> onChanged;
    std::function<void(UIToggle*)> beforeClick;
    std::function<void(UIToggle*)> afterClick;

    void Start() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
};

}  // namespace Kestrune::UI

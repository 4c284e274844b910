#pragma once
// What scripts see of the user interface: KesUI, UIPanel and EUILayer, UILuaEvent, UIEvent and
// UIEventTrigger, UIText, UISlider, UIDropdown, UIToggle and UIRawImage. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

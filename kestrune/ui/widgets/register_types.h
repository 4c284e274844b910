#pragma once
// Registers the widget components (UISlider, UIDropdown, UIToggle, UIImage). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiWidgetsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

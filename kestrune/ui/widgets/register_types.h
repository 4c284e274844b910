#pragma once
// Registers the widget components (UISlider, UIDropdown, UIToggle, UIImage, UIInputField). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiWidgetsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

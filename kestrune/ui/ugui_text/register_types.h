#pragma once
// Registers UGUIText and UITextBestFit. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiUguiTextTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

#pragma once
// Registers UIText. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiTextTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

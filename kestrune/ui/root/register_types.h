#pragma once
// Registers KesUI (and the UI settings it reads). Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiRootTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

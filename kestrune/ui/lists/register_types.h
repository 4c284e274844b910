#pragma once
// Registers the list and chat components. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiListsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

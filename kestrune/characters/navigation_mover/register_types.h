#pragma once
// Registers NavigationMover. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Navigation {

void RegisterNavigationMoverTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Navigation

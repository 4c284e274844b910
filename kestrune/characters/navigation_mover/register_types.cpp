/*
 * Makes NavigationMover known to the type registry under its dotted name, with Behaviour as its
 * base, after running the core and physics registrations.
 */
#include "kestrune/characters/navigation_mover/register_types.h"

#include "engine/core/core_types.h"
#include "engine/physics/collision/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/navigation_mover/navigation_mover.h"

namespace Kestrune::Navigation {

void RegisterNavigationMoverTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterCoreTypes(registry);
    Engine::RegisterPhysicsTypes(registry);
    registry.Register<NavigationMover, Engine::Behaviour>("Kestrune.Navigation.NavigationMover");
}

}  // namespace Kestrune::Navigation

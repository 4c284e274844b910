/*
 * Registers the map manager's types, then binds the culling, map manager and collision queries for
 * scripts; the types come first so that the map manager's binding finds them.
 */
#include "engine/types/type_registry.h"
#include "kestrune/characters/collision/collision_bindings.h"
#include "kestrune/characters/culling/culling_bindings.h"
#include "kestrune/characters/minimap/map_manager_types.h"
#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterCharacterQueriesApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    RegisterMapManagerTypes(types);
    Culling::RegisterCullingScriptBindings(types);
    RegisterMapManagerScriptBindings(types);
    CollisionDetection::RegisterCollisionScriptBindings(types);
}

}  // namespace Kestrune

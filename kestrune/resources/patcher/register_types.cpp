/*
 * Enters the patcher class in the type registry under a fixed string name and ties it to its
 * interface.
 */
#include "kestrune/resources/patcher/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/resources/patcher/resource_patcher.h"

namespace Kestrune::Resource {

void RegisterPatcherTypes(Engine::TypeRegistry& registry) {
    registry.Register<ResourcePatcher>("Kestrune.Resource.ResourcePatcher").Implements<IResourcePatcher>();
}

}  // namespace Kestrune::Resource

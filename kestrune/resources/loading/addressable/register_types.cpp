/*
 * Enters AddressableLoader in the type registry under a fixed name, as an implementation of both
 * the loader and the local start-up interface.
 */
#include "kestrune/resources/loading/addressable/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"

namespace Kestrune::Resource {

void RegisterLoadingTypes(Engine::TypeRegistry& registry) {
    registry.Register<AddressableLoader>("Kestrune.Resource.AddressableLoader")
        .Implements<IResourceLoader>()
        .Implements<ILocalInit>();
}

}  // namespace Kestrune::Resource

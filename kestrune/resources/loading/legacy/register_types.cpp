/*
 * Enters LegacyLoader in the type registry under its full name string and as an implementation of
 * IResourceLoader.
 */
#include "kestrune/resources/loading/legacy/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/resources/loading/legacy/legacy_loader.h"

namespace Kestrune::Resource {

void RegisterLegacyLoaderTypes(Engine::TypeRegistry& registry) {
    registry.Register<LegacyLoader>("Kestrune.Resource.LegacyLoader").Implements<IResourceLoader>();
}

}  // namespace Kestrune::Resource

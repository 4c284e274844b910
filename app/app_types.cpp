/*
 * Fills the two registries it is handed: core types, content types and the lifecycle behaviour go
 * into the type registry, content loaders into the loader registry.
 */
#include "app/app_types.h"

#include "app/lifecycle_log.h"
#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"

namespace Kestrune::App {

void RegisterApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry& loaders) {
    Engine::RegisterCoreTypes(types);
    Engine::RegisterContentTypes(types);
    Engine::RegisterContentLoaders(loaders);
    LifecycleLog::RegisterType(types);
}

}  // namespace Kestrune::App

#pragma once
// The application's own registration (types, asset loaders, script bindings) in the process-wide
// type registry, once per process: tests whose fixtures build objects through
// TypeRegistry::Instance() see exactly what the client registers.
#include "engine/content/asset_loader.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune::Testing {

inline void RegisterApplicationOnce() {
    static const bool done = [] {
        static Engine::AssetLoaderRegistry loaders;  // the fixtures keep their own loaders
        RegisterApplicationTypes(Engine::TypeRegistry::Instance(), loaders);
        return true;
    }();
    (void)done;
}

}  // namespace Kestrune::Testing

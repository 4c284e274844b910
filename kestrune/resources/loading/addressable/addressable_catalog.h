#pragma once
// The asset system the addressable loader sits on: the engine's asset catalog, installed by the
// application at start-up. Main thread.
namespace Engine {
class AssetCatalog;
}

namespace Kestrune::Resource {

class AddressableCatalog {
public:
    static void Set(Engine::AssetCatalog* catalog) { catalog_ = catalog; }
    // nullptr until the application installs its catalog.
    static Engine::AssetCatalog* Get() { return catalog_; }

private:
    static inline Engine::AssetCatalog* catalog_ = nullptr;
};

}  // namespace Kestrune::Resource

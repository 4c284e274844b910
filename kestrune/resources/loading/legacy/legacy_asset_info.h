#pragma once
// The record of one requested asset or one loaded bundle of the legacy loader.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_operation.h"
#include "kestrune/resources/loading/core/resource_info.h"

namespace Kestrune::Resource {

class LegacyAssetInfo final : public ResourceInfo {
public:
    using ResourceInfo::ResourceInfo;

    // The running read's completed fraction (asset, else bundle catalog); 0 on any error.
    float GetLoadingProgress() const override;

    // Bundle records: the read of the bundle's catalog file; none when it failed.
    Engine::CatalogHandle AssetBundle;
    // Empty on every record the loader makes.
    std::string LockName;

private:
    friend class LegacyLoader;
    Engine::AssetHandle _asset;
    Engine::CatalogHandle _read;
    // Asset records: what arrived; it becomes Resource when the users are notified.
    Engine::Ref<Engine::Object> _arrived;
    // Bundle records: called once the record is Loaded.
    std::vector<std::function<void()>> _waiters;
};

}  // namespace Kestrune::Resource

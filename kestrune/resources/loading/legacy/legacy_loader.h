#pragma once
// The loader over downloaded bundles. A bundle is a catalog file below the local root, read into
// the engine's asset catalog before its assets load; its dependency bundles are read first. An
// asset record lives until its users are notified (no reference counting, Unload does nothing);
// bundle records are dropped in the first update without pending asset loads. An asset no
// bundle yields is looked up in the built-in catalog under "FirstPack/R_" + name.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestrune/resources/loading/core/resource_loader.h"
#include "kestrune/resources/loading/legacy/legacy_asset_info.h"
#include "kestrune/resources/loading/legacy/legacy_name_table.h"

namespace Engine {
class AssetCatalog;
}

namespace Kestrune::Resource {

class LegacyLoader final : public IResourceLoader {
public:
    static constexpr const char* kBuiltInPrefix = "FirstPack/R_";

    LegacyLoader();
    ~LegacyLoader() override;
    LegacyLoader(const LegacyLoader&) = delete;
    LegacyLoader& operator=(const LegacyLoader&) = delete;

    std::vector<std::string> GetAssetKeyEnumerator() const override { return _assetInfos.Names(); }
    // Reads the local resource list of the first Assets patch entry (its list file name below
    // the local root). A list that is missing or does not parse logs "資源列表解析失敗 !!" and
    // calls onError.
    void Initialize(std::function<void()> onInitializedHandler, InitializeErrorHandler onError = {}) override;
    std::shared_ptr<ResourceInfo> Load(const std::string& name, const ResourceUser& user, ResourceHandler loadHandler,
                                       ResourceHandler unloadHandler, ResourceArgs args) override;
    void Unload(const std::string& name, const ResourceUser& user) override {}
    void Update() override;

    const LegacyNameTable& AssetInfos() const { return _assetInfos; }
    size_t PendingCount() const { return _loadAssets.size(); }
    // The bundle record of a bundle name; nullptr when none is held.
    std::shared_ptr<LegacyAssetInfo> FindBundle(const std::string& bundleName) const;
    size_t BundleCount() const { return _loadBundles.size(); }

private:
    struct Routine;

    void StartLoading(const std::shared_ptr<LegacyAssetInfo>& record);
    void CollectBundles(const std::shared_ptr<const BundleInfo>& bundle,
                        std::vector<std::shared_ptr<const BundleInfo>>& order, std::unordered_set<std::string>& seen);
    std::shared_ptr<LegacyAssetInfo> UseBundle(const BundleInfo& bundle);
    void LoadFromBundle(const std::shared_ptr<Routine>& routine);
    void LoadBuiltIn(const std::shared_ptr<LegacyAssetInfo>& record);
    // Loads an address once for the loader's lifetime; `then` gets the asset or nullptr.
    void LoadKept(const std::string& address, const std::shared_ptr<LegacyAssetInfo>& record,
                  std::function<void(Engine::Object*)> then);
    void Deliver(const std::shared_ptr<LegacyAssetInfo>& record);
    static void Finish(const std::shared_ptr<LegacyAssetInfo>& record, Engine::Object* asset);
    static void MarkBundleLoaded(const std::shared_ptr<LegacyAssetInfo>& bundle);

    LegacyNameTable _assetInfos;
    std::unordered_map<std::string, std::shared_ptr<LegacyAssetInfo>> _loadAssets;
    std::vector<std::string> _pendingOrder;  // _loadAssets' names in request order
    std::vector<std::string> _updateNames;   // reused copy walked by Update
    std::unordered_map<std::string, std::shared_ptr<LegacyAssetInfo>> _loadBundles;
    std::unordered_set<std::string> _unloadRequests;
    // Catalog files already read into the engine catalog (it cannot forget one file again).
    std::unordered_map<std::string, Engine::CatalogHandle> _readCatalogs;
    // Assets taken from bundles stay loaded: one handle per address.
    std::unordered_map<std::string, Engine::AssetHandle> _keptAssets;
    Engine::AssetCatalog* _keptCatalog = nullptr;
    std::shared_ptr<bool> _alive;
};

}  // namespace Kestrune::Resource

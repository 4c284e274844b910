#pragma once
// The loader on the engine's asset catalog: one load per name however many users ask, a notice
// to each user once the asset is there, release in the first update without users.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/asset_operation.h"
#include "kestrune/resources/loading/core/resource_loader.h"

namespace Kestrune::Resource {

class AddressableAssetInfo final : public ResourceInfo {
public:
    AddressableAssetInfo(std::string name, std::string key);

    // The load's completed fraction; 0 on any error.
    float GetLoadingProgress() const override;

    const std::string& AddressableKey() const { return _addressableKey; }
    bool LoadScene() const { return _loadScene; }

    void NotifyLoaded();
    void NotifyUnloaded();

private:
    friend class AddressableLoader;
    std::string _addressableKey;
    bool _loadScene = false;
    Engine::AssetHandle _asset;
    Engine::SceneHandle _scene;
};

class AddressableLoader final : public IResourceLoader, public ILocalInit {
public:
    // The engine's scene-file extension.
    static constexpr const char* kSceneExtension = ".scene";
    // The catalog that patching downloads below the local load folder.
    static constexpr const char* kDownloadedCatalog = "catalog_0.0.0.json";

    std::vector<std::string> GetAssetKeyEnumerator() const override { return _assetNames; }
    void Initialize(std::function<void()> onInitializedHandler, InitializeErrorHandler onError = {}) override;
    void InitializeByLocal(std::function<void()> onInitializedHandler) override;
    std::shared_ptr<ResourceInfo> Load(const std::string& name, const ResourceUser& user, ResourceHandler loadHandler,
                                       ResourceHandler unloadHandler, ResourceArgs args) override;
    void Unload(const std::string& name, const ResourceUser& user) override;
    void Update() override;

    size_t HeldCount() const { return _loadAssets.size(); }
    // The record held for a name; nullptr when none.
    std::shared_ptr<AddressableAssetInfo> Find(const std::string& name) const;

    // Whether a catalog key only names an internal asset (lower-case letters and digits only).
    static bool IsInternalKey(std::string_view key);
    // A key's file name without folders and without its last extension.
    static std::string NameOfKey(std::string_view key);

private:
    void BuildNameMap();
    static void OnLoadCompleted(const std::shared_ptr<AddressableAssetInfo>& info, Engine::Object* result);
    void UnloadRecord(const std::shared_ptr<AddressableAssetInfo>& info);

    std::unordered_map<std::string, std::string> _assetKeys;
    std::vector<std::string> _assetNames;  // _assetKeys' names in catalog order
    std::unordered_map<std::string, std::shared_ptr<AddressableAssetInfo>> _loadAssets;
    std::vector<std::string> _removeAssets;
    std::function<void()> _onInitializedHandler;
};

}  // namespace Kestrune::Resource

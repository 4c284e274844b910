#pragma once
// The loader on the engine's asset catalog: one load per name however many users ask, a notice
// to each user once the asset is there, release in the first update without users. Update looks
// only at records that may have lost their last user or just arrived, not at every record held.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/asset_operation.h"
#include "kestrune/resources/loading/core/resource_loader.h"

namespace Kestrune::Resource {

class AddressableAssetInfo;

// The records an Update looks at: those whose last user may have gone or whose asset arrived.
struct AddressableReleaseQueue {
    std::vector<std::weak_ptr<AddressableAssetInfo>> records;
};

class AddressableAssetInfo final : public ResourceInfo {
public:
    AddressableAssetInfo(std::string name, std::string key);

    // The load's completed fraction; 0 on any error.
    float GetLoadingProgress() const override;

    const std::string& AddressableKey() const { return _addressableKey; }
    bool LoadScene() const { return _loadScene; }

    void NotifyLoaded();
    void NotifyUnloaded();

    // Queues the record for the loader's next Update to look at (once until that Update).
    void QueueCheck();

protected:
    void OnLastUserRemoved() override { QueueCheck(); }

private:
    friend class AddressableLoader;

    std::string _addressableKey;
    bool _loadScene = false;
    bool _queued = false;     // in the release queue
    bool _releasing = false;  // chosen for release by the running Update
    size_t _heldIndex = 0;    // position in the loader's held list
    std::weak_ptr<AddressableReleaseQueue> _queue;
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
    static bool Releasable(const AddressableAssetInfo& info);
    void Choose(std::shared_ptr<AddressableAssetInfo> info);
    void Release(const std::shared_ptr<AddressableAssetInfo>& info);
    void UnloadRecord(const std::shared_ptr<AddressableAssetInfo>& info);

    std::unordered_map<std::string, std::string> _assetKeys;
    std::vector<std::string> _assetNames;  // _assetKeys' names in catalog order
    std::unordered_map<std::string, std::shared_ptr<AddressableAssetInfo>> _loadAssets;
    // Every held record, for the audit that catches users dropped behind the loader's back
    // (a handle made elsewhere, or a copy of one still alive).
    std::vector<AddressableAssetInfo*> _held;
    size_t _auditCursor = 0;
    std::shared_ptr<AddressableReleaseQueue> _queue = std::make_shared<AddressableReleaseQueue>();
    std::vector<std::weak_ptr<AddressableAssetInfo>> _checking;
    std::vector<std::shared_ptr<AddressableAssetInfo>> _removeAssets;
    std::function<void()> _onInitializedHandler;
};

}  // namespace Kestrune::Resource

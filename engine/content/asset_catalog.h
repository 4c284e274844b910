#pragma once
// The asset catalog: addresses -> files and asset kinds, asynchronous loads answered on the main
// thread (files are read on the worker pool), reference-counted release, and scene loads.
// Each read reserves its answer on the main-thread executor, so with deterministic drains a read
// queued in one frame (or between frames) is answered at the next frame's drain, in queue order.
// Main thread only, except where noted.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/asset_operation.h"
#include "engine/content/catalog_file.h"
#include "engine/core/event.h"

namespace Engine {

class MainThreadExecutor;
class SceneManager;
class WorkerPool;

class AssetCatalog {
public:
    AssetCatalog(SceneManager& scenes, MainThreadExecutor& mainThread, WorkerPool& workers,
                 AssetLoaderRegistry& loaders = AssetLoaderRegistry::Instance());
    ~AssetCatalog();
    AssetCatalog(const AssetCatalog&) = delete;
    AssetCatalog& operator=(const AssetCatalog&) = delete;

    // The catalog the application loads through: the most recently constructed live catalog
    // (the previous one becomes current again when it is destroyed). Current() throws
    // std::logic_error when none exists.
    static AssetCatalog& Current();
    static AssetCatalog* TryCurrent();

    // Adds the catalog of a folder (its catalog.json, else its files) at once; the first folder
    // becomes the runtime folder. Throws ContentError.
    void AddFolder(const std::filesystem::path& folder);
    // Reads an extra catalog file on the worker pool and adds its entries when done; a failure
    // is the operation's Error and leaves the catalog as it was.
    CatalogHandle LoadCatalogAsync(const std::filesystem::path& file);
    // Forgets every catalog entry; loaded assets stay until released.
    void ClearCatalogs();

    const std::filesystem::path& RuntimePath() const { return runtimePath_; }
    // Every entry in catalog order; a later duplicate of an address is shadowed by the first.
    const std::vector<CatalogEntry>& Entries() const { return entries_; }
    const CatalogEntry* Find(std::string_view address) const;

    // Maps an entry's location id to the file to read. An answer equal to the id keeps the entry's
    // own file; a remote location loads only when the answer differs. Empty: no transform.
    using LocationTransform = std::function<std::string(const std::string& location)>;
    void SetLocationTransform(LocationTransform transform) { locationTransform_ = std::move(transform); }
    // The file an entry is read from, or none with `error` set.
    std::optional<std::filesystem::path> FileOf(const CatalogEntry& entry, std::string& error) const;

    // Loads (or shares) the asset at `address`. An unknown address fails with
    // "no asset at address \"<address>\"".
    AssetHandle LoadAssetAsync(const std::string& address);
    // Gives one load back; the asset is destroyed when its last load is released. Idempotent.
    void Release(const AssetHandle& handle);
    size_t LoadedAssetCount() const { return assets_.size(); }

    // Loads a scene document into a new scene. Higher priority reads first.
    SceneHandle LoadSceneAsync(const std::string& address, LoadSceneMode mode = LoadSceneMode::Single,
                               bool activateOnLoad = true, int priority = 100);
    // Unloads the scene of a load; false when it is not loaded.
    bool UnloadScene(const SceneHandle& handle);

private:
    struct Shared;
    AssetHandle LoadAsset(const std::string& address, const std::vector<std::string>& chain);
    void StartAsset(const std::shared_ptr<AssetEntryState>& entry, int priority);
    void ReleaseEntry(const std::shared_ptr<AssetEntryState>& entry);
    void FinishAsset(const std::shared_ptr<AssetEntryState>& entry, AsyncStatus status, std::string error);
    void BuildScene(const SceneHandle& op, const CatalogEntry& entry, std::shared_ptr<std::any> payload);
    void LoadDependencies(const std::vector<std::string>& addresses, const std::vector<std::string>& chain,
                          std::function<void(std::vector<AssetHandle>, std::string error)> then);
    int BuildIndexOf(const CatalogEntry& entry) const;
    void OnSceneUnloaded(Scene& scene);

    SceneManager& scenes_;
    MainThreadExecutor& main_;
    WorkerPool& workers_;
    AssetLoaderRegistry& loaders_;
    std::shared_ptr<Shared> shared_;  // outlives the catalog while worker jobs are queued
    std::filesystem::path runtimePath_;
    LocationTransform locationTransform_;
    std::vector<CatalogEntry> entries_;
    std::map<std::string, size_t, std::less<>> index_;
    std::map<std::string, std::shared_ptr<AssetEntryState>, std::less<>> assets_;
    struct SceneRecord {
        const Scene* scene;
        std::vector<AssetHandle> dependencies;  // released when the scene unloads
    };
    std::vector<SceneRecord> sceneLoads_;
    uint64_t sceneUnloadedToken_ = 0;
    AssetCatalog* previous_ = nullptr;
    // Operations started here; abandoned if still running when the catalog goes away.
    std::vector<std::weak_ptr<AsyncOperation>> started_;
    void Track(const std::shared_ptr<AsyncOperation>& op);
};

}  // namespace Engine

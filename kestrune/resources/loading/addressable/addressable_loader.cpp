/*
 * Loads assets and scenes by name through the engine's catalog and shares one record among all
 * users of a name. An Initialize call has to build the name map first, since Load in play mode
 * finds the catalog key there. Load makes or reuses a record and attaches a handle; the catalog's
 * answer arrives in OnLoadCompleted. Records that lose their last user are queued, and Update
 * later releases them, helped by a small rolling audit of all held records.
 */
#include "kestrune/resources/loading/addressable/addressable_loader.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/asset_catalog.h"
#include "engine/core/scene.h"
#include "engine/log/debug.h"
#include "kestrune/core/base/kes_error_handler.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/packages/asset_utility.h"
#include "kestrune/resources/settings/resource_files.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {
namespace fs = std::filesystem;
namespace {

// Held records the audit looks at per Update.
constexpr size_t kAuditPerUpdate = 16;

// Frees a user's handle; a handle leaves a record's users when its last copy goes, so the record
// is looked at by the next Update.
struct QueueOnRelease {
    // Weak, because the record's users own the handles; a strong reference in their deleter would
    // be a cycle that keeps the record alive for good.
    std::weak_ptr<AddressableAssetInfo> record;
    void operator()(ResourceHandleInfo* handle) const noexcept;
};

}  // namespace

AddressableAssetInfo::AddressableAssetInfo(std::string name, std::string key)
    : ResourceInfo(std::move(name)), _addressableKey(std::move(key)) {
    // The key's extension alone, compared with regard to case, decides between scene and asset
    // loading.
    _loadScene = fs::path(_addressableKey).extension().string() == AddressableLoader::kSceneExtension;
}

// Gives 0 when neither operation exists, as after a release, and also when the query throws.
float AddressableAssetInfo::GetLoadingProgress() const {
    try {
        if (_asset) return _asset->PercentComplete();
        if (_scene) return _scene->PercentComplete();
    } catch (...) {
    }
    return 0.0f;
}

// `_queued` keeps a record from standing in the queue twice; Update clears it. Once the loader's
// queue is gone, nothing happens. The record must be owned by a shared_ptr.
void AddressableAssetInfo::QueueCheck() {
    if (_queued) return;
    if (const auto queue = _queue.lock()) {
        queue->records.push_back(std::static_pointer_cast<AddressableAssetInfo>(shared_from_this()));
        _queued = true;
    }
}

namespace {

void QueueOnRelease::operator()(ResourceHandleInfo* handle) const noexcept {
    delete handle;
    // Not while the record itself goes: its users are freed by its destructor.
    if (const auto info = record.lock()) info->QueueCheck();
}

}  // namespace

void AddressableAssetInfo::NotifyLoaded() {
    const ResourceRef self{shared_from_this(), nullptr};
    AssetUtility::SafeIteration(Users, self, [this](const std::shared_ptr<ResourceHandleInfo>& handle,
                                                    const ResourceRef& sender) { handle->OnLoaded(Name, sender); });
}

void AddressableAssetInfo::NotifyUnloaded() {
    const ResourceRef self{shared_from_this(), nullptr};
    AssetUtility::SafeIteration(Users, self, [this](const std::shared_ptr<ResourceHandleInfo>& handle,
                                                    const ResourceRef& sender) { handle->OnUnloaded(Name, sender); });
}

// Counts a key made up only of lowercase letters and digits as internal: "a1b2" is, "Town" and
// "ui/town" are not. BuildNameMap leaves such keys out.
bool AddressableLoader::IsInternalKey(std::string_view key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Drops folders and the last extension: "ui/town.prefab" becomes "town".
std::string AddressableLoader::NameOfKey(std::string_view key) {
    return fs::path(std::string(key)).stem().string();
}

// The first address wins a name: with "a/town.prefab" and "b/town.prefab", "town" leads to the
// former and is listed once. Without a catalog both collections end up empty.
void AddressableLoader::BuildNameMap() {
    _assetKeys.clear();
    _assetNames.clear();
    if (Engine::AssetCatalog* catalog = AddressableCatalog::Get()) {
        for (const auto& entry : catalog->Entries()) {
            if (IsInternalKey(entry.address)) continue;
            std::string name = NameOfKey(entry.address);
            if (_assetKeys.emplace(name, entry.address).second) _assetNames.push_back(std::move(name));
        }
    }
}

// Uses the catalog as it stands and calls the handler before returning.
void AddressableLoader::InitializeByLocal(std::function<void()> onInitializedHandler) {
    _onInitializedHandler = std::move(onInitializedHandler);
    BuildNameMap();
    if (_onInitializedHandler) _onInitializedHandler();
}

// The handler runs before the return when there is no downloaded catalog file, otherwise from the
// load's completion. On an error only `onError` is called, and the name map is not rebuilt.
void AddressableLoader::Initialize(std::function<void()> onInitializedHandler, InitializeErrorHandler onError) {
    _onInitializedHandler = std::move(onInitializedHandler);
    Engine::AssetCatalog* catalog = AddressableCatalog::Get();
    if (!catalog) {
        if (onError) onError("no asset catalog is installed");
        return;
    }
    ResourceSettings* settings = ResourceSettings::Loaded();
    const std::string folder = settings ? settings->LocalLoadDirectory().value_or("") : std::string();
    const std::string path = ResourceFiles::GetLocalUrl(ResourceFiles::JoinTrimmed({folder, kDownloadedCatalog}), false);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        BuildNameMap();
        if (_onInitializedHandler) _onInitializedHandler();
        return;
    }
    catalog->ClearCatalogs();
    Engine::CatalogHandle op = catalog->LoadCatalogAsync(path);
    // The loader lives as long as the facade, which outlives the catalog's answers.
    op->OnCompleted([this, op, path, onError](Engine::AsyncOperation&) {
        if (op->Status() != Engine::AsyncStatus::Succeeded) {
            Engine::Debug::LogError("載入失敗 !! " + path + "\n" + op->Error());
            if (onError) onError(path + ": " + op->Error());
            return;
        }
        BuildNameMap();
        if (_onInitializedHandler) _onInitializedHandler();
    });
}

std::shared_ptr<AddressableAssetInfo> AddressableLoader::Find(const std::string& name) const {
    auto it = _loadAssets.find(name);
    return it == _loadAssets.end() ? nullptr : it->second;
}

// Only the first request for a name starts a load; later ones join the held record. Returns
// nullptr just for an unknown name in play mode. Outside play mode the record is made with an
// empty key and no load is started.
std::shared_ptr<ResourceInfo> AddressableLoader::Load(const std::string& name, const ResourceUser& user,
                                                      ResourceHandler loadHandler, ResourceHandler unloadHandler,
                                                      ResourceArgs args) {
    std::shared_ptr<AddressableAssetInfo> info = Find(name);
    if (!info) {
        std::string key;
        const bool playing = ResourcePaths::IsPlaying;
        if (playing) {
            auto it = _assetKeys.find(name);
            if (it == _assetKeys.end()) {
                // This handle never joins a record; it exists to tell the load handler of the
                // failure, with an empty reference, before Load returns.
                ResourceHandleInfo handle(std::move(loadHandler), std::move(unloadHandler), std::move(args));
                std::string message = "載入失敗 !! 找不到資源 \"" + name + "\"";
                const std::string trace = KesErrorHandler::GetScriptTraceback();
                if (!trace.empty()) message += "\nScript trace: " + trace + "\n";
                Engine::Debug::LogError(message);
                handle.OnLoaded(name, ResourceRef{});
                return nullptr;
            }
            key = it->second;
        }
        info = std::make_shared<AddressableAssetInfo>(name, key);
        info->_queue = _queue;
        Engine::AssetCatalog* catalog = playing ? AddressableCatalog::Get() : nullptr;
        // Grows from 0 to 16 to 48 places. With the room made beforehand, push_back cannot fail,
        // so a record in `_loadAssets` always has its place in `_held`.
        if (_held.size() == _held.capacity()) _held.reserve(_held.size() * 2 + 16);  // no throw after the emplace
        _loadAssets.emplace(name, info);
        info->_heldIndex = _held.size();
        _held.push_back(info.get());
        if (catalog) {
            // Set before the completion handler is attached: if the answer came at once, setting
            // it later would overwrite Loaded and the record could never be released.
            info->State = ResourceState::Loading;
            // The record holds the operation, so its handler may hold the record only weakly.
            std::weak_ptr<AddressableAssetInfo> weak = info;
            if (info->_loadScene) {
                info->_scene = catalog->LoadSceneAsync(key, Engine::LoadSceneMode::Single, true, 100);
                info->_scene->OnCompleted([weak](Engine::AsyncOperation& op) {
                    if (auto self = weak.lock())
                        OnLoadCompleted(self, op.Status() == Engine::AsyncStatus::Succeeded ? self->_scene->GetScene() : nullptr);
                });
            } else {
                info->_asset = catalog->LoadAssetAsync(key);
                info->_asset->OnCompleted([weak](Engine::AsyncOperation&) {
                    if (auto self = weak.lock()) OnLoadCompleted(self, self->_asset->Result());
                });
            }
        }
    }
    // The deleter queues the record when the last copy of the handle goes, even if nobody calls
    // Unload.
    std::shared_ptr<ResourceHandleInfo> handle(
        new ResourceHandleInfo(std::move(loadHandler), std::move(unloadHandler), std::move(args)),
        QueueOnRelease{info});
    info->AddUser(user, std::move(handle));
    return info;
}

// The result is stored before the notices so handlers can reach it. The state follows after them,
// which keeps the record from being releasable while they run. Users may have left during loading,
// when Update drops the queue entry without releasing, hence the new check at the end.
void AddressableLoader::OnLoadCompleted(const std::shared_ptr<AddressableAssetInfo>& info, Engine::Object* result) {
    info->Resource = result;
    info->NotifyLoaded();
    info->State = ResourceState::Loaded;
    if (info->Users.empty()) info->QueueCheck();
}

// Releases nothing itself: it drops the user and leaves the rest to an Update. An unknown name is
// ignored.
void AddressableLoader::Unload(const std::string& name, const ResourceUser& user) {
    if (auto it = _loadAssets.find(name); it != _loadAssets.end()) {
        it->second->RemoveUser(user);
        if (it->second->Users.empty()) it->second->QueueCheck();
    }
}

// A record still loading is never released. `_releasing` stops the audit from choosing a record
// that the queue pass has already taken in the same Update.
bool AddressableLoader::Releasable(const AddressableAssetInfo& info) {
    return info.State == ResourceState::Loaded && info.Users.empty() && !info._releasing;
}

void AddressableLoader::Choose(std::shared_ptr<AddressableAssetInfo> info) {
    info->_releasing = true;
    _removeAssets.push_back(std::move(info));
}

void AddressableLoader::Update() {
    // The records are chosen first, then released: a record that loses its users during the
    // release notices waits for the next Update.
    _checking.swap(_queue->records);
    // The swap left the queue empty, so records queued from here on wait for the next Update.
    for (const auto& weak : _checking) {
        std::shared_ptr<AddressableAssetInfo> info = weak.lock();
        if (!info) continue;
        // Cleared even if the record is not released now, so it can be queued again later.
        info->_queued = false;
        const auto it = _loadAssets.find(info->Name);
        // The name may by now belong to a newer record, so identity is compared as well.
        if (it != _loadAssets.end() && it->second == info && Releasable(*info)) Choose(std::move(info));
    }
    _checking.clear();
    // Finds unused records that never got into the queue. With 40 held, successive Updates visit
    // indexes 0-15, 16-31, then 32-39 and 0-7. The minimum keeps a short list from being walked
    // twice.
    for (size_t n = std::min(kAuditPerUpdate, _held.size()); n > 0; --n) {
        if (_auditCursor >= _held.size()) _auditCursor = 0;
        // The raw pointer is valid because `_loadAssets` owns the record and Release removes it
        // from both together.
        AddressableAssetInfo* info = _held[_auditCursor++];
        if (Releasable(*info)) Choose(std::static_pointer_cast<AddressableAssetInfo>(info->shared_from_this()));
    }
    for (size_t i = 0; i < _removeAssets.size(); ++i) Release(_removeAssets[i]);
    _removeAssets.clear();
}

void AddressableLoader::Release(const std::shared_ptr<AddressableAssetInfo>& info) {
    const auto it = _loadAssets.find(info->Name);
    if (it != _loadAssets.end() && it->second == info) {
        // Fills the gap with the last record instead of shifting: releasing A from [A, B, C]
        // leaves [C, B], with C's index now 0. If the record is itself the last, it is written
        // onto itself and popped.
        AddressableAssetInfo* last = _held.back();
        _held[info->_heldIndex] = last;
        last->_heldIndex = info->_heldIndex;
        _held.pop_back();
        // Erased before the unload notices, so a handler that loads the same name gets a new
        // record, not the one being torn down. The caller's shared_ptr keeps this one alive
        // meanwhile.
        _loadAssets.erase(it);
    }
    info->_releasing = false;
    UnloadRecord(info);
}

void AddressableLoader::UnloadRecord(const std::shared_ptr<AddressableAssetInfo>& info) {
    info->State = ResourceState::Disposing;
    if (Engine::AssetCatalog* catalog = AddressableCatalog::Get()) {
        if (info->_scene) catalog->UnloadScene(info->_scene);
        if (info->_asset) catalog->Release(info->_asset);
    }
    info->_scene.reset();
    info->_asset.reset();
    // Users were empty when the record was chosen, so this reaches those that joined since, for
    // example from another record's notice in the same Update.
    info->NotifyUnloaded();
    info->State = ResourceState::Disposed;
}

}  // namespace Kestrune::Resource

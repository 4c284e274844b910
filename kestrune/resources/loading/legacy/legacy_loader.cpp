/*
 * Loads assets by name from bundles, with built-in catalog entries as the fallback. Load only
 * queues a record; an Update starts it, which reads the bundle catalogs, dependencies included,
 * and then takes the asset. Finish marks the record Loaded, and a later Update removes it from the
 * pending table and notifies its users. Bundle records are dropped only in an Update that begins
 * with no pending assets. Read catalogs and loaded assets are cached separately and outlive those
 * records, so a repeated request can reuse them.
 */
#include "kestrune/resources/loading/legacy/legacy_loader.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/asset_catalog.h"
#include "engine/log/debug.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/packages/asset_utility.h"
#include "kestrune/resources/settings/resource_files.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {
namespace {

void LogNotFound(const std::string& name) { Engine::Debug::LogError("載入失敗 !! 找不到資源 \"" + name + "\""); }

}  // namespace

// One asset's load: its bundles (dependencies first) are read, then the asset is taken.
struct LegacyLoader::Routine {
    std::shared_ptr<LegacyAssetInfo> record;
    std::shared_ptr<const BundleInfo> bundle;
    // The asset's own bundle, whose catalog decides between the bundle and the built-in fallback.
    std::shared_ptr<LegacyAssetInfo> bundleRecord;
    // Bundle records still to arrive; the asset is taken when this reaches 0.
    size_t waiting = 0;
};

// Asynchronous callbacks hold _alive weakly and check expired() before they touch the loader,
// which may be gone by then.
LegacyLoader::LegacyLoader() : _alive(std::make_shared<bool>(true)) {}

LegacyLoader::~LegacyLoader() {
    *_alive = false;
    // Waiters and pending reads refer back to their records; drop them so reads that never
    // finish cannot keep records alive.
    for (auto* records : {&_loadAssets, &_loadBundles})
        for (auto& [name, record] : *records) {
            record->_waiters.clear();
            record->_read.reset();
            record->_asset.reset();
        }
    Engine::AssetCatalog* catalog = AddressableCatalog::Get();
    // Kept handles are released only on the catalog that issued them; if another is installed by
    // now, they are just dropped.
    if (catalog && catalog == _keptCatalog)
        for (const auto& [address, handle] : _keptAssets) catalog->Release(handle);
}

void LegacyLoader::Initialize(std::function<void()> onInitializedHandler, InitializeErrorHandler onError) {
    // Cleared before anything can fail, so a failed run does not go on serving the previous list,
    // and bundle catalogs are read anew after a successful one.
    _assetInfos.Clear();
    _readCatalogs.clear();
    std::string error;
    ResourceSettings* settings = ResourceSettings::Loaded();
    const PatchSettings* entry = nullptr;
    if (settings)
        for (const PatchSettings& patch : settings->GetPatchSettings())
            if (patch.GetPatchContent() == PatchContent::Assets) {
                // The first Assets entry wins; later ones are ignored.
                entry = &patch;
                break;
            }
    if (!entry) {
        error = settings ? "no Assets patch entry is configured" : "the resource settings are not loaded";
    } else {
        const std::string file = entry->ListFile();
        const std::string text = ResourceFiles::ReadText(IOLocationType::Local, file);
        try {
            // Thrown so that an empty list takes the same path as a parse error and gets the
            // file's location in front of its message.
            if (text.empty()) throw ListFormatError("the list is missing or empty");
            _assetInfos.Build(ParseLocalResourceContainer(text));
        } catch (const std::exception& e) {
            error = ResourceFiles::GetLocalUrl(file, false) + ": " + e.what();
        }
    }
    if (!error.empty()) {
        Engine::Debug::LogError("資源列表解析失敗 !!");
        if (onError) onError(error);
        return;
    }
    if (onInitializedHandler) onInitializedHandler();
}

// An unknown name is answered at once with an empty ResourceRef and nullptr. A known one joins the
// pending record or starts a new one, and its handler waits for Update, since a pending record has
// no Resource yet. Once a record is delivered, the same name gets a fresh record.
std::shared_ptr<ResourceInfo> LegacyLoader::Load(const std::string& name, const ResourceUser& user,
                                                 ResourceHandler loadHandler, ResourceHandler unloadHandler,
                                                 ResourceArgs args) {
    auto handle = std::make_shared<ResourceHandleInfo>(std::move(loadHandler), std::move(unloadHandler), std::move(args));
    std::shared_ptr<LegacyAssetInfo> record;
    if (auto it = _loadAssets.find(name); it != _loadAssets.end()) {
        record = it->second;
    } else {
        if (!_assetInfos.Find(name)) {
            LogNotFound(name);
            handle->OnLoaded(name, ResourceRef{});
            return nullptr;
        }
        record = std::make_shared<LegacyAssetInfo>(name);
        _loadAssets.emplace(name, record);
        _pendingOrder.push_back(name);
    }
    record->AddUser(user, std::move(handle));
    return record;
}

std::shared_ptr<LegacyAssetInfo> LegacyLoader::FindBundle(const std::string& bundleName) const {
    auto it = _loadBundles.find(bundleName);
    return it == _loadBundles.end() ? nullptr : it->second;
}

void LegacyLoader::Update() {
    if (!_loadAssets.empty()) {
        // Works on a copy of the names because handlers run by Deliver may call Load, which
        // appends to _pendingOrder and may rehash _loadAssets.
        _updateNames.assign(_pendingOrder.begin(), _pendingOrder.end());
        for (const std::string& name : _updateNames) {
            auto it = _loadAssets.find(name);
            if (it == _loadAssets.end()) continue;
            std::shared_ptr<LegacyAssetInfo> record = it->second;
            if (record->State == ResourceState::Loaded) {
                // Removed before delivery, so a handler that loads the same name gets a new record
                // instead of joining one whose users are being notified. The local record pointer
                // keeps it alive meanwhile.
                _loadAssets.erase(it);
                _pendingOrder.erase(std::find(_pendingOrder.begin(), _pendingOrder.end(), name));
                Deliver(record);
            } else if (record->State == ResourceState::New) {
                record->State = ResourceState::Loading;
                StartLoading(record);
            }
        }
        // Bundles wait for an Update that starts with nothing pending, even if this one delivered
        // the last asset. At the earliest, one Update starts a load, the second delivers it and
        // the third drops its bundles.
        return;
    }
    if (_loadBundles.empty()) return;
    for (auto it = _loadBundles.begin(); it != _loadBundles.end();) {
        LegacyAssetInfo& bundle = *it->second;
        // A record without a LockName goes in the first idle pass; a named one stays until its
        // name is among the unload requests.
        if (bundle.LockName.empty() || _unloadRequests.contains(bundle.LockName)) {
            // Assets taken from the bundle stay loaded; the record and its read go.
            bundle.AssetBundle.reset();
            bundle._read.reset();
            bundle.State = ResourceState::Disposed;
            it = _loadBundles.erase(it);
        } else {
            ++it;
        }
    }
    _unloadRequests.clear();
}

// Resource is set only here, which is why AddUser sends no early notice for a pending record. A
// failed load is delivered too, with Resource empty.
void LegacyLoader::Deliver(const std::shared_ptr<LegacyAssetInfo>& record) {
    record->Resource = record->_arrived.Get();
    record->_arrived = nullptr;
    const ResourceRef self{record, nullptr};
    AssetUtility::SafeIteration(record->Users, self, [&](const std::shared_ptr<ResourceHandleInfo>& handle,
                                                         const ResourceRef& sender) {
        handle->OnLoaded(record->Name, sender);
    });
}

// Accepts a null asset for a failed load. Users are not notified here but by the next Update that
// sees the Loaded state.
void LegacyLoader::Finish(const std::shared_ptr<LegacyAssetInfo>& record, Engine::Object* asset) {
    record->_asset.reset();
    record->_arrived = asset;
    record->State = ResourceState::Loaded;
}

void LegacyLoader::StartLoading(const std::shared_ptr<LegacyAssetInfo>& record) {
    std::shared_ptr<const BundleInfo> bundle = _assetInfos.Find(record->Name);
    // Load already checked the name, but an Initialize since then may have replaced the table.
    if (!bundle) {
        LogNotFound(record->Name);
        LoadBuiltIn(record);
        return;
    }
    std::vector<std::shared_ptr<const BundleInfo>> order;
    std::unordered_set<std::string> seen;
    CollectBundles(bundle, order, seen);

    auto routine = std::make_shared<Routine>();
    routine->record = record;
    routine->bundle = bundle;
    std::vector<std::shared_ptr<LegacyAssetInfo>> records;
    for (const auto& b : order) records.push_back(UseBundle(*b));
    // CollectBundles appends the requested bundle after its dependencies, so the last record is
    // the asset's own bundle.
    routine->bundleRecord = records.back();
    // Set to the full count before any arrival is reported, because bundles already loaded report
    // inside the loop below. With three bundles, two of them loaded, it goes 3, 2, 1, and the last
    // read brings it to 0.
    routine->waiting = records.size();
    std::weak_ptr<bool> alive = _alive;
    for (const auto& bundleRecord : records) {
        auto arrived = [this, alive, routine] {
            if (alive.expired() || --routine->waiting > 0) return;
            LoadFromBundle(routine);
        };
        if (bundleRecord->State == ResourceState::Loaded)
            arrived();
        else
            bundleRecord->_waiters.push_back(std::move(arrived));
    }
}

void LegacyLoader::CollectBundles(const std::shared_ptr<const BundleInfo>& bundle,
                                  std::vector<std::shared_ptr<const BundleInfo>>& order,
                                  std::unordered_set<std::string>& seen) {
    // Marked as seen before the recursion, so circular dependencies end and a shared one is listed
    // once. If A needs B and C, and both need D, the order is D, B, C, A.
    if (!seen.insert(bundle->Name).second) return;
    for (const std::string& dependency : bundle->Dependencies) {
        std::shared_ptr<const BundleInfo> found = _assetInfos.Find(dependency);
        if (!found) {
            LogNotFound(dependency);
            // A missing dependency is logged and skipped; the asset is still tried.
            continue;
        }
        CollectBundles(found, order, seen);
    }
    order.push_back(bundle);
}

// Loaded here means the read has ended, not that it succeeded; a failed bundle is told apart by
// its empty AssetBundle.
void LegacyLoader::MarkBundleLoaded(const std::shared_ptr<LegacyAssetInfo>& bundle) {
    bundle->State = ResourceState::Loaded;
    // Waiters run from a moved-out list, so the member can change meanwhile. As the state is
    // already Loaded, new requests call their arrival directly instead of queueing here.
    auto waiters = std::move(bundle->_waiters);
    bundle->_waiters.clear();
    for (auto& waiter : waiters) waiter();
}

std::shared_ptr<LegacyAssetInfo> LegacyLoader::UseBundle(const BundleInfo& bundle) {
    auto [it, added] = _loadBundles.emplace(bundle.Name, nullptr);
    // One record per bundle name: a later request shares it, whether it is still loading or done.
    if (!added) return it->second;
    auto record = std::make_shared<LegacyAssetInfo>(bundle.Name);
    it->second = record;
    record->State = ResourceState::Loading;

    const std::string path = ResourceFiles::GetLocalUrl(bundle.Path, false);
    const std::string url = "file://" + path;
    Engine::Debug::Log("載入 " + url);
    // This cache outlives the bundle record, so a bundle dropped by Update and needed again is
    // ready without another read.
    if (auto read = _readCatalogs.find(path); read != _readCatalogs.end()) {
        record->AssetBundle = read->second;
        MarkBundleLoaded(record);
        return record;
    }
    Engine::AssetCatalog* catalog = AddressableCatalog::Get();
    if (!catalog) {
        Engine::Debug::LogError("載入失敗 !! " + url + "\nno asset catalog is installed");
        // Marked Loaded without an AssetBundle, so waiting assets go on to the built-in fallback
        // instead of hanging.
        MarkBundleLoaded(record);
        return record;
    }
    record->_read = catalog->LoadCatalogAsync(path);
    std::weak_ptr<bool> alive = _alive;
    // The record owns the read and the read stores this callback, so a strong pointer here would
    // form a cycle.
    std::weak_ptr<LegacyAssetInfo> weak = record;
    record->_read->OnCompleted([this, alive, weak, path, url](Engine::AsyncOperation& op) {
        auto self = weak.lock();
        if (alive.expired() || !self) return;
        if (op.Status() == Engine::AsyncStatus::Succeeded) {
            self->AssetBundle = self->_read;
            // Only successful reads are cached; after a failure, the next record for this bundle
            // reads the file again.
            _readCatalogs.emplace(path, self->_read);
        } else {
            Engine::Debug::LogError("載入失敗 !! " + url + "\n" + op.Error());
        }
        self->_read.reset();
        MarkBundleLoaded(self);
    });
    return record;
}

void LegacyLoader::LoadFromBundle(const std::shared_ptr<Routine>& routine) {
    const std::shared_ptr<LegacyAssetInfo>& record = routine->record;
    // Only the asset's own bundle is checked; a dependency that failed to read does not force the
    // fallback.
    if (!routine->bundleRecord->AssetBundle) {
        LoadBuiltIn(record);
        return;
    }
    // The asset's address is its path in the bundle record; a bundle key names no asset path.
    std::string address = record->Name;
    for (const std::string& path : routine->bundle->Assets)
        if (LegacyNameTable::NameOfPath(path) == record->Name) {
            address = path;
            break;
        }
    std::weak_ptr<bool> alive = _alive;
    // Held weakly because the kept handle stores the callback while the record holds that handle.
    std::weak_ptr<LegacyAssetInfo> weakRecord = record;
    LoadKept(address, record, [this, alive, weakRecord](Engine::Object* asset) {
        auto record = weakRecord.lock();
        if (alive.expired() || !record) return;
        if (asset)
            Finish(record, asset);
        else
            LoadBuiltIn(record);
    });
}

// Last resort for an asset its bundle could not supply. If this fails too, the record finishes
// with no asset, so its users still get their notice.
void LegacyLoader::LoadBuiltIn(const std::shared_ptr<LegacyAssetInfo>& record) {
    Engine::AssetCatalog* catalog = AddressableCatalog::Get();
    const std::string wanted = kBuiltInPrefix + record->Name;
    const Engine::CatalogEntry* found = nullptr;
    if (catalog) {
        found = catalog->Find(wanted);
        // Without an exact match, the first entry that equals the wanted address once its
        // extension is removed is taken. For a wanted "x/ui", "x/ui.prefab" matches, but
        // "x/ui2.prefab" passes only the prefix test.
        if (!found)
            for (const Engine::CatalogEntry& entry : catalog->Entries())
                if (entry.address.starts_with(wanted) &&
                    std::filesystem::path(entry.address).replace_extension().string() == wanted) {
                    found = &entry;
                    break;
                }
    }
    if (!found) {
        Finish(record, nullptr);
        return;
    }
    std::weak_ptr<LegacyAssetInfo> weakRecord = record;
    LoadKept(found->address, record, [weakRecord](Engine::Object* asset) {
        if (auto record = weakRecord.lock()) Finish(record, asset);
    });
}

// Shares one load operation per address among all requests and keeps its handle after success, so
// the asset stays loaded when its record and bundle go. Without a catalog, `then` gets null at
// once.
void LegacyLoader::LoadKept(const std::string& address, const std::shared_ptr<LegacyAssetInfo>& record,
                            std::function<void(Engine::Object*)> then) {
    Engine::AssetCatalog* catalog = AddressableCatalog::Get();
    if (!catalog) return then(nullptr);
    if (catalog != _keptCatalog) {
        _keptAssets.clear();  // handles of another catalog mean nothing here
        _keptCatalog = catalog;
    }
    auto [it, added] = _keptAssets.emplace(address, nullptr);
    if (added) it->second = catalog->LoadAssetAsync(address);
    Engine::AssetHandle handle = it->second;
    // Lets the record report this operation's progress until Finish resets it.
    record->_asset = handle;
    std::weak_ptr<bool> alive = _alive;
    // The callback is stored in the handle: refer to the handle weakly so an operation that never
    // finishes (its catalog went away) does not keep itself alive.
    std::weak_ptr<Engine::AssetOperation> weakHandle = handle;
    handle->OnCompleted([this, alive, address, weakHandle, then = std::move(then)](Engine::AsyncOperation& op) {
        auto handle = weakHandle.lock();
        if (alive.expired() || !handle) return;
        if (op.Status() != Engine::AsyncStatus::Succeeded) {
            Engine::Debug::LogError("載入失敗 !! " + address + "\n" + op.Error());
            // Several requests may wait on one failed operation. The first callback releases the
            // handle and removes the entry; the handle comparison keeps the others from releasing
            // it again or removing a newer load of the same address. With the entry gone, a later
            // request tries afresh.
            if (auto kept = _keptAssets.find(address); kept != _keptAssets.end() && kept->second == handle) {
                if (_keptCatalog) _keptCatalog->Release(handle);
                _keptAssets.erase(kept);
            }
        }
        then(handle->Result());
    });
}

}  // namespace Kestrune::Resource

#include "kestrune/resources/loading/addressable/addressable_loader.h"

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

AddressableAssetInfo::AddressableAssetInfo(std::string name, std::string key)
    : ResourceInfo(std::move(name)), _addressableKey(std::move(key)) {
    _loadScene = fs::path(_addressableKey).extension().string() == AddressableLoader::kSceneExtension;
}

float AddressableAssetInfo::GetLoadingProgress() const {
    try {
        if (_asset) return _asset->PercentComplete();
        if (_scene) return _scene->PercentComplete();
    } catch (...) {
    }
    return 0.0f;
}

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

bool AddressableLoader::IsInternalKey(std::string_view key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string AddressableLoader::NameOfKey(std::string_view key) {
    return fs::path(std::string(key)).stem().string();
}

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

void AddressableLoader::InitializeByLocal(std::function<void()> onInitializedHandler) {
    _onInitializedHandler = std::move(onInitializedHandler);
    BuildNameMap();
    if (_onInitializedHandler) _onInitializedHandler();
}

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

std::shared_ptr<ResourceInfo> AddressableLoader::Load(const std::string& name, const ResourceUser& user,
                                                      ResourceHandler loadHandler, ResourceHandler unloadHandler,
                                                      ResourceArgs args) {
    auto handle = std::make_shared<ResourceHandleInfo>(std::move(loadHandler), std::move(unloadHandler), std::move(args));
    std::shared_ptr<AddressableAssetInfo> info = Find(name);
    if (!info) {
        std::string key;
        const bool playing = ResourcePaths::IsPlaying;
        if (playing) {
            auto it = _assetKeys.find(name);
            if (it == _assetKeys.end()) {
                std::string message = "載入失敗 !! 找不到資源 \"" + name + "\"";
                const std::string trace = KesErrorHandler::GetScriptTraceback();
                if (!trace.empty()) message += "\nScript trace: " + trace + "\n";
                Engine::Debug::LogError(message);
                handle->OnLoaded(name, ResourceRef{});
                return nullptr;
            }
            key = it->second;
        }
        info = std::make_shared<AddressableAssetInfo>(name, key);
        Engine::AssetCatalog* catalog = playing ? AddressableCatalog::Get() : nullptr;
        _loadAssets.emplace(name, info);
        if (catalog) {
            info->State = ResourceState::Loading;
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
    info->AddUser(user, std::move(handle));
    return info;
}

void AddressableLoader::OnLoadCompleted(const std::shared_ptr<AddressableAssetInfo>& info, Engine::Object* result) {
    info->Resource = result;
    info->NotifyLoaded();
    info->State = ResourceState::Loaded;
}

void AddressableLoader::Unload(const std::string& name, const ResourceUser& user) {
    if (auto it = _loadAssets.find(name); it != _loadAssets.end()) it->second->RemoveUser(user);
}

void AddressableLoader::Update() {
    _removeAssets.clear();
    for (const auto& [name, info] : _loadAssets)
        if (info->State == ResourceState::Loaded && info->Users.empty()) _removeAssets.push_back(name);
    for (const std::string& name : _removeAssets) {
        auto it = _loadAssets.find(name);
        std::shared_ptr<AddressableAssetInfo> info = std::move(it->second);
        _loadAssets.erase(it);
        UnloadRecord(info);
    }
}

void AddressableLoader::UnloadRecord(const std::shared_ptr<AddressableAssetInfo>& info) {
    info->State = ResourceState::Disposing;
    if (Engine::AssetCatalog* catalog = AddressableCatalog::Get()) {
        if (info->_scene) catalog->UnloadScene(info->_scene);
        if (info->_asset) catalog->Release(info->_asset);
    }
    info->_scene.reset();
    info->_asset.reset();
    info->NotifyUnloaded();
    info->State = ResourceState::Disposed;
}

}  // namespace Kestrune::Resource

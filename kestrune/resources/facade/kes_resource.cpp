/*
 * Carries resources from start-up to use. Awake fills the paths, Initialize starts the version
 * check, ResourcePatch runs the patcher, and OnResourcePatched then initialises the loader, which
 * ends in OnServerInitialized and the Complete callback. Load and Unload forward to that loader,
 * and Update drives it and reports patch progress. The settings object can be absent: the address
 * and timeout calls then throw, while path set-up, patching and the frame update carry on without
 * it.
 */
#include "kestrune/resources/facade/kes_resource.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/log/debug.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {
namespace {

// Builds base, optional version, optional platform, path and a time stamp. Base "cdn", version
// "1.2", no platform and path "a\b.txt" give "cdn/1.2/a/b.txt?" followed by the current date
// number, so the address for one path changes as time passes.
std::string RemoteUrl(const std::string& base, std::string_view path, bool withVersion, bool withPlatform) {
    std::string url = base;
    // The empty test must come first, since back() on an empty string is undefined.
    if (url.empty() || (url.back() != '/' && url.back() != '\\')) url += '/';
    if (withVersion) url.append(ResourcePaths::LocalVersion).append("/");
    if (withPlatform) url.append(ResourcePaths::PlatformName).append("/");
    for (const char c : path) url += c == '\\' ? '/' : c;
    url += '?';
    url += fmt::format("{}", KesResource::OleAutomationNow());
    return url;
}

ResourceSettings& Settings() {
    ResourceSettings* settings = ResourceSettings::Loaded();
    if (!settings) throw std::logic_error("ResourceSettings is not loaded");
    return *settings;
}

}  // namespace

void KesResource::Awake() {
    MonoSingleton<KesResource>::Awake();
    InitializePath();
}

void KesResource::InitializePath() {
    // Later calls change nothing, so settings that load after the first completed run do not alter
    // the paths.
    if (ResourcePaths::PathInitialized) return;
    ResourcePaths::OriginalPersistentDataPath = Engine::Application::persistentDataPath();
    ResourcePaths::DataPath = Engine::Application::dataPath();
    // For a data path of "/game/Data" this gives "/game".
    ResourcePaths::Workspace = std::filesystem::path(ResourcePaths::DataPath).parent_path().string();
    ResourcePaths::PlatformName = kPlatformFolderName;
    ResourcePaths::IsPlaying = Engine::Application::isPlaying();
    ResourcePaths::PersistentDataPath = ResourcePaths::OriginalPersistentDataPath;
    if (ResourceSettings* settings = ResourceSettings::Loaded()) {
        ResourcePaths::PersistentDataPath = settings->GetPersistentURL();
        ResourcePaths::LocalURL = settings->GetLocalURL();
    } else {
        ResourcePaths::LocalURL = ResourceSettings::ReplaceVariables(ResourceSettings::DefaultLocalURL);
    }
    // Set last, so if a step above throws, the next call does the whole set-up again.
    ResourcePaths::PathInitialized = true;
}

void KesResource::Initialize() {
    Initialized = false;
    ResourcePaths::LocalVersion.clear();
    // Needed because an earlier VersionCheckNoDoPatch leaves the flag false on this instance.
    VersionCheckDoPatch = true;
    VersionCheck([this](const std::string& v, VersionStatus s) { OnVersionChecked(v, s); });
}

void KesResource::VersionCheckNoDoPatch() {
    VersionCheckDoPatch = false;
    VersionCheck([this](const std::string& v, VersionStatus s) { OnVersionChecked(v, s); });
}

void KesResource::ResourcePatch() {
    ResourcePatched = false;
    ResourceSettings* settings = ResourceSettings::Loaded();
    auto patcher = settings ? settings->AssetPatcher() : nullptr;
    // Having no patcher counts as patched, and start-up goes straight on to the loader.
    if (!patcher) {
        OnResourcePatched();
        return;
    }
    // A running patch is continued, not started twice; OnDownloadSize comes back through here to
    // go ahead with the download.
    if (patcher->IsPatching()) {
        patcher->ContinuePatch();
        return;
    }
    patcher->StartPatch([this] { OnResourcePatched(); }, [this](int64_t size) { OnDownloadSize(size); },
                        PatchErrorCallback);
}

void KesResource::OnDownloadSize(int64_t size) {
    // With a size of 1000 and a callback set, the callback is told and nothing continues until
    // ResourcePatch is called again. A size of 0, or no callback, goes on at once.
    if (size != 0 && DownloadSizeCallback) {
        DownloadSizeCallback(size);
        return;
    }
    ResourcePatch();
}

void KesResource::OnResourcePatched() {
    ResourcePatched = true;
    // Raised before the loader starts, so listeners cannot count on loading being ready yet;
    // Complete is the signal for that.
    if (ResourcePatchedEvent) ResourcePatchedEvent();
    IResourceLoader* loader = Loader();
    if (!loader) throw std::logic_error("no resource loader is configured");
    loader->Initialize([this] { OnServerInitialized(); },
                       [this](const std::string& error) { OnLoaderInitializeFailed(error); });
}

void KesResource::OnServerInitialized() {
    // Set before the callback so that a listener already sees it as true.
    Initialized = true;
    if (Complete) Complete();
}

void KesResource::OnLoaderInitializeFailed(const std::string& error) {
    Engine::Debug::LogError("資源處理失敗 !! " + error);
    // The error is logged even with no callback set. Initialized is not set and Complete is not
    // raised on this path.
    if (PatchErrorCallback) PatchErrorCallback(PatcherStatus::ResourceProcessingFailed, error);
}

void KesResource::DeleteResourceList() {
    ResourceSettings* settings = ResourceSettings::Loaded();
    if (auto patcher = settings ? settings->AssetPatcher() : nullptr) patcher->DeleteResourceList();
}

IResourceLoader* KesResource::Loader() {
    // The loader is kept after the first successful lookup. While no settings are loaded it stays
    // null, and the next call tries again.
    if (!_loader)
        if (ResourceSettings* settings = ResourceSettings::Loaded()) _loader = settings->AssetLoader();
    return _loader.get();
}

std::shared_ptr<ResourceInfo> KesResource::Load(const std::string& name, const ResourceUser& user,
                                                ResourceHandler loadHandler, ResourceHandler unloadHandler,
                                                ResourceArgs args) {
    IResourceLoader* loader = Instance()->Loader();
    if (!loader) throw std::logic_error("no resource loader is configured");
    return loader->Load(name, user, std::move(loadHandler), std::move(unloadHandler), std::move(args));
}

void KesResource::Unload(const std::string& name, const ResourceUser& user) {
    IResourceLoader* loader = Instance()->Loader();
    // A missing loader is an error here too, just as in Load.
    if (!loader) throw std::logic_error("no resource loader is configured");
    loader->Unload(name, user);
}

double KesResource::OleAutomationNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The calendar fields are needed only for tm_gmtoff, the local offset in seconds, including
    // daylight saving, at this moment.
    std::tm local{};
    localtime_r(&t, &local);
    const double seconds = duration<double>(now.time_since_epoch()).count() + static_cast<double>(local.tm_gmtoff);
    // 86400 seconds make a day, and 25569 days lie between 30 December 1899 and 1 January 1970.
    // Noon on that January day at offset 0 is 43200 seconds, giving 25569.5.
    return seconds / 86400.0 + 25569.0;
}

std::string KesResource::GetRemoteUrl(std::string_view path, bool withVersion, bool withPlatform) {
    return RemoteUrl(Settings().RemoteUrl(), path, withVersion, withPlatform);
}

std::string KesResource::GetRemoteOriginalUrl(std::string_view path, bool withPlatform) {
    return RemoteUrl(Settings().RemoteOriginalUrl(), path, false, withPlatform);
}

std::string KesResource::GetLocalResourceUrl(std::string_view resourceKey, std::string_view path) {
    // The first entry with the key's name wins. With no match the path comes back unchanged,
    // without LocalURL in front.
    for (auto& entry : Settings().GetPatchSettings())
        if (entry.Name() == resourceKey)
            return ResourceFiles::JoinTrimmed({ResourcePaths::LocalURL, entry.OutputDirectory(), path});
    return std::string(path);
}

std::string KesResource::GetResourceUrl(std::string_view resourceKey, std::string_view path, bool fromStreamingAssets) {
    if (fromStreamingAssets) {
        // Asks the application directly, so this branch ignores the key and works before
        // InitializePath.
        const std::string streaming = ResourceFiles::JoinTrimmed({Engine::Application::dataPath(), "StreamingAssets"});
        return ResourceFiles::JoinTrimmed({streaming, path});
    }
    return ResourceFiles::JoinTrimmed({GetLocalResourceUrl(resourceKey, path)});
}

int32_t KesResource::GetTimeout() { return Settings().GetTimeout(); }
int32_t KesResource::DownloadTimeout() { return Settings().DownloadTimeout(); }

void KesResource::Update() {
    // Uses the field and not Loader(), so a frame update never fetches the loader by itself.
    if (_loader) _loader->Update();
    ResourceSettings* settings = ResourceSettings::Loaded();
    auto patcher = settings ? settings->AssetPatcher() : nullptr;
    // Progress goes out each frame while a patch runs. The sizes are passed as float, which holds
    // whole numbers exactly only up to 16777216, so larger ones may be rounded.
    if (patcher && patcher->IsPatching() && ProgressRate)
        ProgressRate(patcher->PatchingName(), static_cast<float>(patcher->DownloadingSize()),
                     static_cast<float>(patcher->DownloadSize()));
}

void KesResource::OnApplicationQuit() {
    MonoSingleton<KesResource>::OnApplicationQuit();
    ResourceSettings* settings = ResourceSettings::Loaded();
    // The patcher is told to abort whether or not a patch is running.
    if (auto patcher = settings ? settings->AssetPatcher() : nullptr) patcher->OnAbort();
}

}  // namespace Kestrune::Resource

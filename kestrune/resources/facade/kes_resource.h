#pragma once
// The single entry point of the resources subsystem: folder roots and content URLs, small files,
// the patch event callbacks, loading through the configured loader, the per-frame loader update
// and progress report, and the abort of downloads at quit. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/resources/loading/core/resource_loader.h"
#include "kestrune/resources/settings/resource_files.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "kestrune/resources/settings/resource_roles.h"
#include "kestrune/resources/settings/resource_status.h"

namespace Kestrune::Resource {

class KesResource : public MonoSingleton<KesResource> {
public:

    // Paths and facts (filled by InitializePath).
    static const std::string& PersistentDataPath() { return ResourcePaths::PersistentDataPath; }
    static const std::string& OriginalPersistentDataPath() { return ResourcePaths::OriginalPersistentDataPath; }
    static const std::string& DataPath() { return ResourcePaths::DataPath; }
    static const std::string& Workspace() { return ResourcePaths::Workspace; }
    static const std::string& PlatformName() { return ResourcePaths::PlatformName; }
    static const std::string& LocalURL() { return ResourcePaths::LocalURL; }
    static bool IsPlaying() { return ResourcePaths::IsPlaying; }
    static bool PathInitialized() { return ResourcePaths::PathInitialized; }

    // Patch event callbacks (set by start-up and scripts, raised on the main thread).
    static inline std::function<void()> BeingPatch;
    static inline PatchErrorHandler PatchErrorCallback;
    static inline std::function<void(int64_t)> DownloadSizeCallback;
    static inline std::function<void(const std::string&, float, float)> ProgressRate;
    static inline std::function<void(const std::string&, const std::string&, VersionStatus)> VersionCheckCallback;
    static inline std::function<void()> ResourcePatchedEvent;
    static inline std::function<void()> Complete;
    static inline std::function<void()> LoginVersionCheckSuccess;

    // Fills the static paths once per process.
    static void InitializePath();

    // Start-up check: Initialized false, LocalVersion empty, then VersionCheck(OnVersionChecked).
    void Initialize();
    // A later check that keeps LocalVersion and never patches.
    void VersionCheckNoDoPatch();
    // Starts a check with the configured checker; without one, answers (AppVersion,
    // VersionCheckNotUsed). VersionChecked is false until OnVersionChecked runs.
    static void VersionCheck(VersionCheckedHandler handler);
    // The facade's decision on a check result.
    void OnVersionChecked(const std::string& remoteVersion, VersionStatus status);

    void ResourcePatch();
    void OnDownloadSize(int64_t size);
    void OnResourcePatched();
    void OnServerInitialized();
    // A loader that cannot initialise reports a patch error instead of leaving start-up waiting.
    void OnLoaderInitializeFailed(const std::string& error);
    void DeleteResourceList();

    bool VersionChecked = false;
    bool ResourcePatched = false;
    bool Initialized = false;
    bool VersionCheckDoPatch = true;
    static const std::string& LocalVersion() { return ResourcePaths::LocalVersion; }
    static void SetLocalVersion(std::string version) { ResourcePaths::LocalVersion = std::move(version); }

    // The configured loader (taken from the settings on first use); nullptr when none is set.
    IResourceLoader* Loader();
    // The same loader as a shared handle (scripts keep it).
    std::shared_ptr<IResourceLoader> SharedLoader() {
        Loader();
        return _loader;
    }
    // Throws std::logic_error when no loader is configured.
    static std::shared_ptr<ResourceInfo> Load(const std::string& name, const ResourceUser& user,
                                              ResourceHandler loadHandler, ResourceHandler unloadHandler = {},
                                              ResourceArgs args = {});
    static void Unload(const std::string& name, const ResourceUser& user);

    // Addresses.
    static std::string GetLocalUrl(std::string_view path, bool withPlatform) {
        return ResourceFiles::GetLocalUrl(path, withPlatform);
    }
    static std::string GetPersistentUrl(std::string_view path) { return ResourceFiles::GetPersistentUrl(path); }
    // Throws std::logic_error "cdn is not set" while delivery networks are used and none is chosen.
    static std::string GetRemoteUrl(std::string_view path, bool withVersion, bool withPlatform);
    static std::string GetRemoteOriginalUrl(std::string_view path, bool withPlatform);
    static std::string GetLocalResourceUrl(std::string_view resourceKey, std::string_view path);
    static std::string GetResourceUrl(std::string_view resourceKey, std::string_view path, bool fromStreamingAssets);
    static int32_t GetTimeout();
    static int32_t DownloadTimeout();

    // Files.
    static std::string GetLocation(IOLocationType type, std::string_view path) {
        return ResourceFiles::GetLocation(type, path);
    }
    static std::string ReadPersistentText(std::string_view path) {
        return ResourceFiles::ReadText(IOLocationType::Persistent, path);
    }
    static void WritePersistentText(std::string_view path, std::string_view text) {
        ResourceFiles::WriteText(IOLocationType::Persistent, path, text);
    }
    static std::optional<std::vector<uint8_t>> ReadPersistentFile(std::string_view path) {
        return ResourceFiles::ReadFile(IOLocationType::Persistent, path);
    }
    static void WritePersistentFile(std::string_view path, const std::vector<uint8_t>& bytes) {
        ResourceFiles::WriteFile(IOLocationType::Persistent, path, bytes);
    }
    static void DeletPersistentFile(std::string_view path) { ResourceFiles::DeletFile(IOLocationType::Persistent, path); }
    static std::string ReadLocalText(std::string_view path) { return ResourceFiles::ReadText(IOLocationType::Local, path); }
    static void WriteLocalText(std::string_view path, std::string_view text) {
        ResourceFiles::WriteText(IOLocationType::Local, path, text);
    }
    static std::optional<std::vector<uint8_t>> ReadLocalFile(std::string_view path) {
        return ResourceFiles::ReadFile(IOLocationType::Local, path);
    }
    static void WriteLocalFile(std::string_view path, const std::vector<uint8_t>& bytes) {
        ResourceFiles::WriteFile(IOLocationType::Local, path, bytes);
    }
    static void DeletLocalFile(std::string_view path) { ResourceFiles::DeletFile(IOLocationType::Local, path); }

    // The current local time as an OLE automation date (days since 30 December 1899).
    static double OleAutomationNow();

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    std::shared_ptr<IResourceLoader> _loader;
};

}  // namespace Kestrune::Resource

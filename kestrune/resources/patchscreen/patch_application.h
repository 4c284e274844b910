#pragma once
// What the patch screen asks of the application and the resource facade; the client's own
// implementation is ClientPatchApplication, tests give a recording stand-in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrune/resources/settings/patch_settings.h"

namespace Kestrune::Resource {

class IPatchApplication {
public:
    virtual ~IPatchApplication() = default;
    virtual void Quit() = 0;
    virtual void OpenURL(const std::string& url) = 0;
    // Runs the start-up check and patch again (the start-up state back to None).
    virtual void RestartStartup() = 0;
    // The suspended patch continues.
    virtual void ContinuePatch() = 0;
    virtual bool ResourcesInitialized() = 0;
    virtual bool VersionChecked() = 0;
    virtual bool ResourcePatched() = 0;
    // Free megabytes of the external storage.
    virtual int32_t FreeMegabytes() = 0;
    // A plain GET; the answer (none on failure) comes on the main thread.
    virtual void Get(const std::string& url, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void LogError(const std::string& message) = 0;
    virtual void Log(const std::string& message) = 0;

    // Facts of the settings and the facade.
    virtual bool IsWindowsPlayer() = 0;
    virtual std::string AppVersion() = 0;
    virtual std::string LocalVersion() = 0;
    virtual std::string CurrentPatchName() = 0;
    virtual std::vector<PatchSettings> Patches() = 0;
    virtual std::string StoreKey() = 0;
    // The store-link file's URL; throws when it cannot be made (no content server chosen).
    virtual std::string StoreLinkUrl(const std::string& fileName, bool useOriginal) = 0;
    virtual bool UseCDN() = 0;
    virtual std::vector<std::string> CDNNames() = 0;
    virtual std::string LoadCDN() = 0;
    virtual void SetCDN(const std::string& name) = 0;
};

// The client: engine application, resource facade and settings, storage plug-in, KesHttp.
class ClientPatchApplication final : public IPatchApplication {
public:
    // What RestartStartup calls (start-up installs Main.Restart).
    static void SetRestartHandler(std::function<void()> handler);

    void Quit() override;
    void OpenURL(const std::string& url) override;
    void RestartStartup() override;
    void ContinuePatch() override;
    bool ResourcesInitialized() override;
    bool VersionChecked() override;
    bool ResourcePatched() override;
    int32_t FreeMegabytes() override;
    void Get(const std::string& url, std::function<void(std::optional<std::string>)> done) override;
    void LogError(const std::string& message) override;
    void Log(const std::string& message) override;
    bool IsWindowsPlayer() override { return false; }
    std::string AppVersion() override;
    std::string LocalVersion() override;
    std::string CurrentPatchName() override;
    std::vector<PatchSettings> Patches() override;
    std::string StoreKey() override;
    std::string StoreLinkUrl(const std::string& fileName, bool useOriginal) override;
    bool UseCDN() override;
    std::vector<std::string> CDNNames() override;
    std::string LoadCDN() override;
    void SetCDN(const std::string& name) override;
};

}  // namespace Kestrune::Resource

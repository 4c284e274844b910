/*
 * Connects the patch screen to the running client: most methods forward to the resource facade,
 * the loaded settings, the HTTP client or the engine. The settings are looked up again on each
 * call and may be absent, in which case the queries return empty values or false and SetCDN does
 * nothing. Get and OpenURL do more: one turns a reply or a failure into an optional text, the
 * other filters the link and starts a separate process.
 */
#include "kestrune/resources/patchscreen/patch_application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <exception>

#include "engine/core/application.h"
#include "engine/log/debug.h"
#include "kestrune/core/base/game_setting.h"
#include "kestrune/core/device/disk_utils.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/main_thread_callbacks.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/patchscreen/app_download_info.h"
#include "kestrune/resources/settings/resource_settings.h"

// POSIX leaves this declaration to the program. It passes the client's environment on to the
// spawned process.
extern char** environ;

namespace Kestrune::Resource {
namespace {

// A function-local static is constructed on first use, so a handler can be set even during static
// initialisation. All instances share it, and setting another replaces it.
std::function<void()>& RestartHandler() {
    static std::function<void()> handler;
    return handler;
}

ResourceSettings* Settings() { return ResourceSettings::Loaded(); }

}  // namespace

void ClientPatchApplication::SetRestartHandler(std::function<void()> handler) { RestartHandler() = std::move(handler); }

void ClientPatchApplication::Quit() { Engine::Application::Quit(); }

void ClientPatchApplication::OpenURL(const std::string& url) {
    // xdg-open accepts local files as well, so the link is checked before it is passed on.
    if (!IsWebUrl(url)) {
        Engine::Debug::LogError("Refused to open a link that is not http or https: " + url);
        return;
    }
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // The link travels as one argument without a shell, so characters such as & keep their plain
    // meaning. posix_spawnp returns the error number itself; a failure inside xdg-open does not
    // show here.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Engine::Debug::LogWarning("No browser could be started for " + url);
        return;
    }
    int status = 0;
    waitpid(pid, &status, WNOHANG);
}

void ClientPatchApplication::RestartStartup() {
    // Without a handler the call does nothing.
    if (RestartHandler()) RestartHandler()();
}

// Goes through the facade's ResourcePatch, not through the patcher's own ContinuePatch.
void ClientPatchApplication::ContinuePatch() { KesResource::Instance()->ResourcePatch(); }
bool ClientPatchApplication::ResourcesInitialized() { return KesResource::Instance()->Initialized; }
bool ClientPatchApplication::VersionChecked() { return KesResource::Instance()->VersionChecked; }
bool ClientPatchApplication::ResourcePatched() { return KesResource::Instance()->ResourcePatched; }

int32_t ClientPatchApplication::FreeMegabytes() {
    try {
        return DiskUtils::CheckAvailableSpace(true);
    } catch (const std::exception& error) {
        Engine::Debug::LogError(error.what());
        // A failed query counts as a full disk: EnoughSpace then refuses any size from 0 up,
        // because the margin alone asks for 512.
        return 0;
    }
}

void ClientPatchApplication::Get(const std::string& url, std::function<void(std::optional<std::string>)> done) {
    using namespace Network::Http;
    KesHttp::Get(url, ResponseOnMainThread([done](std::exception_ptr error, const std::string& body, const std::any&) {
                     if (error) {
                         try {
                             // An exception_ptr can be read only by rethrowing it. The catch-all
                             // below keeps exceptions of other types from escaping, so done is
                             // still called.
                             std::rethrow_exception(error);
                         } catch (const std::exception& e) {
                             Engine::Debug::LogError(e.what());
                         } catch (...) {
                         }
                         done(std::nullopt);
                         return;
                     }
                     // An empty body arrives as an empty string, which the receiver can tell from
                     // the nullopt of a failure.
                     done(body);
                 }));
}

void ClientPatchApplication::LogError(const std::string& message) { Engine::Debug::LogError(message); }
void ClientPatchApplication::Log(const std::string& message) { Engine::Debug::Log(message); }

std::string ClientPatchApplication::AppVersion() {
    ResourceSettings* s = Settings();
    return s ? s->AppVersion() : std::string();
}

std::string ClientPatchApplication::LocalVersion() { return KesResource::LocalVersion(); }

std::string ClientPatchApplication::CurrentPatchName() {
    ResourceSettings* s = Settings();
    // Either the settings or their patcher may be absent; both cases give an empty name.
    auto patcher = s ? s->AssetPatcher() : nullptr;
    return patcher ? patcher->PatchingName() : std::string();
}

std::vector<PatchSettings> ClientPatchApplication::Patches() {
    ResourceSettings* s = Settings();
    return s ? s->GetPatchSettings() : std::vector<PatchSettings>{};
}

std::string ClientPatchApplication::StoreKey() {
    const GameSetting* game = GameSetting::Loaded();
    return game ? game->Info().AppStoreUrl : std::string();
}

std::string ClientPatchApplication::StoreLinkUrl(const std::string& fileName, bool useOriginal) {
    return useOriginal ? KesResource::GetRemoteOriginalUrl(fileName, false)
                       : KesResource::GetRemoteUrl(fileName, false, false);
}

bool ClientPatchApplication::UseCDN() {
    ResourceSettings* s = Settings();
    return s && s->UseCDN();
}

std::vector<std::string> ClientPatchApplication::CDNNames() {
    std::vector<std::string> names;
    ResourceSettings* s = Settings();
    // A null list is treated like an empty one.
    if (const auto* list = s ? s->CDNList() : nullptr)
        for (const auto& cdn : *list) names.push_back(cdn.CDNName());
    return names;
}

std::string ClientPatchApplication::LoadCDN() {
    ResourceSettings* s = Settings();
    return s ? s->LoadCDN() : std::string();
}

void ClientPatchApplication::SetCDN(const std::string& name) {
    if (ResourceSettings* s = Settings()) s->SetCDN(name, true);
}

}  // namespace Kestrune::Resource

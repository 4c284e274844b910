// The facade's side of the version check: which checker answers, and the decision on its result.
#include <fmt/format.h>

#include "engine/device/network_reachability.h"
#include "engine/log/debug.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {

// Tries three answers in order: no network, the checker held by the settings, then no check in
// use. Without loaded settings the last one reports an empty version.
void KesResource::VersionCheck(VersionCheckedHandler handler) {
    Instance()->VersionChecked = false;
    if (Engine::NetworkStatus::reachability() == Engine::NetworkReachability::NotReachable) {
        if (handler) handler(std::string(), VersionStatus::NoInternetConnection);
        return;
    }
    ResourceSettings* settings = ResourceSettings::Loaded();
    if (auto checker = settings ? settings->VersionHandler() : nullptr) {
        checker->CheckVersion(std::move(handler));
        return;
    }
    if (handler) handler(settings ? settings->AppVersion() : std::string(), VersionStatus::VersionCheckNotUsed);
}

void KesResource::OnVersionChecked(const std::string& remoteVersion, VersionStatus status) {
    Engine::Debug::Log(fmt::format("OnVersionChecked : {}", StatusName(status)));
    VersionChecked = true;
    std::string& local = ResourcePaths::LocalVersion;
    // An empty remote version is the sole test for failure; past this point `status` is not looked
    // at again.
    if (remoteVersion.empty()) {
        if (VersionCheckCallback) VersionCheckCallback(remoteVersion, local, status);
        Engine::Debug::LogError(fmt::format("VersionChecker Status : {}", StatusName(status)));
        return;
    }
    Engine::Debug::Log("雲端資源版本 : " + remoteVersion);
    // With no local version to compare, the remote one is adopted. `local` is a reference, so this
    // writes ResourcePaths::LocalVersion itself, and does so even when VersionCheckDoPatch is off
    // and no patch starts.
    if (local.empty()) {
        local = remoteVersion;
        if (!VersionCheckDoPatch) return;
        if (BeingPatch) BeingPatch();
        ResourcePatch();
        return;
    }
    Engine::Debug::Log("本地資源版本 : " + local);
    // Plain text equality, with no ordering: "1.0" and "1.0.0" differ, and a local version newer
    // than the remote one is a mismatch too.
    if (local == remoteVersion) {
        if (LoginVersionCheckSuccess) LoginVersionCheckSuccess();
        return;
    }
    if (VersionCheckCallback) VersionCheckCallback(remoteVersion, local, VersionStatus::ResourceVersionDoesNotMatch);
    Engine::Debug::LogError(fmt::format("VersionChecker Status : {}", StatusName(VersionStatus::ResourceVersionDoesNotMatch)));
}

}  // namespace Kestrune::Resource

#pragma once
// The version check: a main-thread routine that reads the delivery-network list (when used), the
// remote configuration and the version file from the configured resource server, one request at
// a time, and answers (resource version, status) once. Before the answer it puts the remote
// configuration in force (ApplyRemoteConfig).
#include <memory>
#include <optional>
#include <string>

#include "kestrune/core/base/coroutine_types.h"
#include "kestrune/core/base/enumerator.h"
#include "kestrune/resources/settings/resource_roles.h"
#include "kestrune/resources/startup/remote_config.h"

namespace Kestrune::Resource {

class VersionChecker final : public IVersionChecker {
public:
    // The base part of the last configuration read; nullptr before any.
    const ResourceConfig* Config() const override { return config_ ? &*config_ : nullptr; }
    const RemoteConfig* Remote() const { return config_ ? &*config_ : nullptr; }
    // Replaces a running check (whose handler is then never called).
    void CheckVersion(VersionCheckedHandler onCheckedHandler) override;
    bool IsChecking() const { return current_ != nullptr; }

private:
    Enumerator DoCheck(VersionCheckedHandler handler, std::shared_ptr<int> generation);
    void Answer(const VersionCheckedHandler& handler, const std::string& version, VersionStatus status);

    std::optional<RemoteConfig> config_;
    CoroutineInfoPtr current_;
    std::shared_ptr<int> generation_;  // identity of the running check
};

}  // namespace Kestrune::Resource

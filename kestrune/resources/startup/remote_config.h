#pragma once
// The remote configuration that tunes the downloader, and how a check result puts it in force.
#include <cstdint>
#include <optional>
#include <string_view>

#include "kestrune/resources/settings/resource_roles.h"

namespace Kestrune::Resource {

class ResourceSettings;

struct RemoteConfig : ResourceConfig {
    std::optional<int32_t> GetTimeoutRetry;
    std::optional<int32_t> DownloadTimeoutRetry;
};

// "Config.dat": members matched exactly, then without regard to case; an absent count reads as 1,
// an absent or null optional stays unset. Throws std::invalid_argument for text that is not a
// JSON object with integer (or null) members.
RemoteConfig ParseRemoteConfig(std::string_view text);

// Copies the configuration into the settings (counts raised to at least 1, retries to at least 0)
// and sets the HTTP client's per-server connection limit to DefaultConnectionLimit, else
// MaxQueuedHttpRequest, raised to at least 1. Without a configuration only the limit is set.
// Returns the limit in force.
int32_t ApplyRemoteConfig(ResourceSettings& settings, const RemoteConfig* config);

}  // namespace Kestrune::Resource

/*
 * Reads download tuning from JSON text and applies it to the settings and to the HTTP layer's
 * connection limit. Parsing rejects malformed input with std::invalid_argument before a setting is
 * touched; applying then relies on the settings' setters to raise values that are too low.
 */
#include "kestrune/resources/startup/remote_config.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/log/debug.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/resources/lists/json_members.h"
#include "kestrune/resources/settings/resource_files.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {
namespace {

// A missing or null member gives nullopt, while a wrong type throws: 5.0 and "5" are both refused.
std::optional<int32_t> ReadInt(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* member = FindMember(object, name);
    if (!member || member->is_null()) return std::nullopt;
    if (!member->is_number_integer()) throw std::invalid_argument(fmt::format("\"{}\" is not an integer", name));
    const auto value = member->get<int64_t>();
    // Checked in 64 bits before narrowing, so 3000000000 throws instead of wrapping to a negative
    // number.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw std::invalid_argument(fmt::format("\"{}\" is out of range", name));
    return static_cast<int32_t>(value);
}

}  // namespace

RemoteConfig ParseRemoteConfig(std::string_view text) {
    // With exceptions turned off, a syntax error yields a discarded value, which fails the object
    // test below like any other non-object.
    const auto json = nlohmann::json::parse(ResourceFiles::StripBom(text), nullptr, false);
    if (!json.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
    RemoteConfig config;
    // These two fall back to 1 when absent and so replace the current setting; the other three
    // stay unset.
    config.MaxQueuedHttpRequest = ReadInt(json, "MaxQueuedHttpRequest").value_or(1);
    config.NeedEnqueueHttpRequest = ReadInt(json, "NeedEnqueueHttpRequest").value_or(1);
    config.DefaultConnectionLimit = ReadInt(json, "DefaultConnectionLimit");
    config.GetTimeoutRetry = ReadInt(json, "GetTimeoutRetry");
    config.DownloadTimeoutRetry = ReadInt(json, "DownloadTimeoutRetry");
    return config;
}

int32_t ApplyRemoteConfig(ResourceSettings& settings, const RemoteConfig* config) {
    // Without a configuration the settings are left alone and their queue size serves as the
    // connection limit.
    int32_t limit = settings.MaxQueuedHttpRequest();
    if (config) {
        settings.SetMaxQueuedHttpRequest(config->MaxQueuedHttpRequest);
        settings.SetNeedEnqueueHttpRequest(config->NeedEnqueueHttpRequest);
        // Logs the values as received; the second message shows them after the setters' limits, so
        // a received 0 appears there as 1.
        Engine::Debug::Log(fmt::format("Use config: MaxQueuedHttpRequest={0} NeedEnqueueHttpRequest={1}",
                                       config->MaxQueuedHttpRequest, config->NeedEnqueueHttpRequest));
        if (config->DownloadTimeoutRetry) settings.SetDownloadTimeoutRetry(*config->DownloadTimeoutRetry);
        if (config->GetTimeoutRetry) settings.SetGetTimeoutRetry(*config->GetTimeoutRetry);
        Engine::Debug::Log(fmt::format(
            "Setting: MaxQueuedHttpRequest={0} NeedEnqueueHttpRequest={1} DownloadTimeoutRetry={2} GetTimeoutRetry={3}",
            settings.MaxQueuedHttpRequest(), settings.NeedEnqueueHttpRequest(), settings.DownloadTimeoutRetry(),
            settings.GetTimeoutRetry()));
        // The fallback is read back from the settings to get the corrected queue size, not the raw
        // one.
        limit = config->DefaultConnectionLimit.value_or(settings.MaxQueuedHttpRequest());
    }
    // An explicit limit has not passed through a setter, so 0 or -5 is raised to 1 here.
    limit = std::max(1, limit);
    Engine::Debug::Log(fmt::format("Set DefaultConnectionLimit: {0}", limit));
    Network::Http::KesHttp::SetDefaultConnectionLimit(limit);
    Engine::Debug::Log(fmt::format("DefaultConnectionLimit: {0}", Network::Http::KesHttp::DefaultConnectionLimit()));
    return limit;
}

}  // namespace Kestrune::Resource

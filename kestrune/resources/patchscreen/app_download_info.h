#pragma once
// The store-link file "APPDownloadPath.dat": a JSON array of {Platform, Url} records.
#include <optional>
#include <string>
#include <vector>

namespace Kestrune::Resource {

struct AppDownloadInfo {
    std::string Platform;
    std::string Url;
};

// Throws std::invalid_argument when the text is not such an array.
std::vector<AppDownloadInfo> ParseAppDownloadInfo(const std::string& text);
// The URL of the first record whose platform equals `platform` ignoring case, when it is an
// http or https address; none otherwise.
std::optional<std::string> FindStoreUrl(const std::vector<AppDownloadInfo>& records, const std::string& platform);
// An absolute http:// or https:// URL with a host.
bool IsWebUrl(const std::string& url);

}  // namespace Kestrune::Resource

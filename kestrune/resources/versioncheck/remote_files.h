#pragma once
// Readers of the delivery-network list and the version file (UTF-8 JSON; member names matched
// exactly, then without regard to case).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune/resources/settings/cdn_info.h"

namespace Kestrune::Resource {

struct VersionInfo {
    std::string AppVersion;
    std::string ResourceVersion;
};

// None when the text does not parse, the array is empty, or an element is not an object or has
// a "Name" or "URL" that is empty or only white space.
std::optional<std::vector<CDNInfo>> ParseCDNList(std::string_view text);
// None when the text does not parse as an array or the array is empty. Elements that are not
// objects read as empty entries.
std::optional<std::vector<VersionInfo>> ParseVersionFile(std::string_view text);

}  // namespace Kestrune::Resource

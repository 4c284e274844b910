/*
 * Turns JSON text into lists of plain structs, with nullopt standing for text that cannot be used.
 * Both parsers get their array from ParseArray and their strings from Text, which gives "" for a
 * missing or non-string member. They differ in strictness: one bad element rejects a whole CDN
 * list, while a version list keeps it as an empty entry.
 */
#include "kestrune/resources/versioncheck/remote_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "kestrune/resources/lists/json_members.h"
#include "kestrune/resources/settings/resource_files.h"

namespace Kestrune::Resource {
namespace {

std::optional<nlohmann::json> ParseArray(std::string_view text) {
    // With exceptions turned off, bad text gives a discarded value; is_array() is false for it, so
    // the next test covers it.
    auto json = nlohmann::json::parse(ResourceFiles::StripBom(text), nullptr, false);
    if (!json.is_array() || json.empty()) return std::nullopt;
    return json;
}

std::string Text(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* member = FindMember(object, name);
    return member && member->is_string() ? member->get<std::string>() : std::string();
}

bool Blank(const std::string& text) {
    // all_of is true for an empty range, so "" counts as blank.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::optional<std::vector<CDNInfo>> ParseCDNList(std::string_view text) {
    const auto json = ParseArray(text);
    if (!json) return std::nullopt;
    std::vector<CDNInfo> list;
    for (const auto& element : *json) {
        if (!element.is_object()) return std::nullopt;
        CDNInfo info(Text(element, "Name"), Text(element, "URL"));
        if (Blank(info.Name) || Blank(info.URL)) return std::nullopt;
        list.push_back(std::move(info));
    }
    return list;
}

std::optional<std::vector<VersionInfo>> ParseVersionFile(std::string_view text) {
    const auto json = ParseArray(text);
    if (!json) return std::nullopt;
    std::vector<VersionInfo> list;
    for (const auto& element : *json) {
        VersionInfo info;
        if (element.is_object()) {
            info.AppVersion = Text(element, "AppVersion");
            info.ResourceVersion = Text(element, "ResourceVersion");
        }
        list.push_back(std::move(info));
    }
    return list;
}

}  // namespace Kestrune::Resource

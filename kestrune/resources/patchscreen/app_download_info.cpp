/*
 * Turns the store-link text into records and picks the link for one platform. ParseAppDownloadInfo
 * is strict about the shape of the array but lenient about fields, so FindStoreUrl has to check
 * the chosen link with IsWebUrl before it returns it.
 */
#include "kestrune/resources/patchscreen/app_download_info.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/log/debug.h"

namespace Kestrune::Resource {
namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one. The unsigned parameters matter too: std::tolower is undefined for negative char
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<AppDownloadInfo> ParseAppDownloadInfo(const std::string& text) {
    nlohmann::json array;
    try {
        array = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // Translated so that callers have a single exception type to catch for every kind of
        // malformed text.
        throw std::invalid_argument(error.what());
    }
    if (!array.is_array()) throw std::invalid_argument("the store-link file is not a JSON array");
    std::vector<AppDownloadInfo> records;
    for (const auto& item : array) {
        if (!item.is_object()) throw std::invalid_argument("a store-link record is not a JSON object");
        AppDownloadInfo info;
        // A missing or non-string field stays empty and the record is kept, whereas one element
        // that is not an object rejects the whole text.
        if (auto it = item.find("Platform"); it != item.end() && it->is_string()) info.Platform = it->get<std::string>();
        if (auto it = item.find("Url"); it != item.end() && it->is_string()) info.Url = it->get<std::string>();
        records.push_back(std::move(info));
    }
    return records;
}

bool IsWebUrl(const std::string& url) {
    const std::string lower = Lower(url);
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s = scheme;
        if (lower.rfind(s, 0) != 0) continue;
        const std::string rest = url.substr(s.size());
        if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
        return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; });
    }
    return false;
}

std::optional<std::string> FindStoreUrl(const std::vector<AppDownloadInfo>& records, const std::string& platform) {
    for (const AppDownloadInfo& info : records) {
        if (!EqualsIgnoreCase(info.Platform, platform)) continue;
        if (IsWebUrl(info.Url)) return info.Url;
        Engine::Debug::LogError("The store link is not an http or https address: " + info.Url);
        // The first record of the platform decides. A bad link there ends the search, even if a
        // later record of the same platform has a good one.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Kestrune::Resource

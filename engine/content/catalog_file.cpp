/*
 * Turns a content folder or a catalog file into a list of entries. A folder holding its own
 * catalog file is read through that file; otherwise its files are walked, sorted and kept when the
 * loader registry knows their extension. The first bad entry throws, so a caller gets the whole
 * list or nothing. Repeated addresses pass through as they are.
 */
#include "engine/content/catalog_file.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Works on the text of the path and expects it normalized: "a/../b" arrives as "b" and passes,
// while "../b" keeps its ".." and is refused. Rooted paths are refused because joining one to the
// folder with "/" would discard the folder.
bool StaysInside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

}  // namespace

bool IsRemoteLocation(const std::string& location) {
    return location.starts_with("http://") || location.starts_with("https://");
}

std::vector<CatalogEntry> ReadCatalogFile(const fs::path& file, const AssetLoaderRegistry& loaders) {
    const std::string doc = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(doc, "", "cannot open the catalog file");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad text gives a discarded value, which becomes a ContentError
    // below.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) throw ContentError(doc, "", "not valid JSON");
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array())
        throw ContentError(doc, "/entries", "expected an array of entries");

    // Made absolute so entry paths stay valid if the working directory changes before they are
    // loaded.
    const fs::path folder = fs::absolute(file).parent_path();
    std::vector<CatalogEntry> out;
    const auto& entries = j["entries"];
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string at = "/entries/" + std::to_string(i);
        const auto& e = entries[i];
        if (!e.is_object()) throw ContentError(doc, at, "expected an object");
        for (const char* key : {"address", "file", "kind"})
            if (!e.contains(key) || !e[key].is_string() || e[key].get_ref<const std::string&>().empty())
                throw ContentError(doc, at + "/" + key, "expected a non-empty string");
        std::string kind = e["kind"].get<std::string>();
        if (!loaders.Find(kind)) throw ContentError(doc, at + "/kind", "no loader for asset kind \"" + kind + "\"");
        std::string location = e["file"].get<std::string>();
        // A URL must skip the path handling below: normalizing would collapse its "//". Its path
        // stays empty.
        if (IsRemoteLocation(location)) {
            out.push_back({e["address"].get<std::string>(), {}, std::move(kind), std::move(location)});
            continue;
        }
        // "Scenes/./Start.scene" and "Scenes/Start.scene" both give the location
        // "Scenes/Start.scene".
        fs::path relative = fs::path(location).lexically_normal();
        if (!StaysInside(relative)) throw ContentError(doc, at + "/file", "the file must be a path inside the catalog's folder");
        out.push_back({e["address"].get<std::string>(), folder / relative, std::move(kind), relative.generic_string()});
    }
    return out;
}

std::vector<CatalogEntry> ReadCatalogFolder(const fs::path& folder, const AssetLoaderRegistry& loaders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw ContentError(folder.string(), "", "the content folder does not exist");
    const fs::path catalog = folder / kCatalogFileName;
    if (fs::is_regular_file(catalog, ec)) return ReadCatalogFile(catalog, loaders);

    const fs::path root = fs::absolute(folder);
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(root, ec))
        if (item.is_regular_file()) files.push_back(item.path());
    if (ec) throw ContentError(folder.string(), "", "cannot list the content folder: " + ec.message());
    // Directory iteration has no specified order; sorting keeps the entry order the same from run
    // to run.
    std::sort(files.begin(), files.end());
    std::vector<CatalogEntry> out;
    for (const auto& path : files) {
        std::string kind = loaders.KindOfExtension(path.extension().string());
        if (kind.empty()) continue;
        std::string relative = path.lexically_relative(root).generic_string();
        out.push_back({relative, path, std::move(kind), relative});
    }
    return out;
}

}  // namespace Engine

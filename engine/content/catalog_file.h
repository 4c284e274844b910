#pragma once
// Catalog files: the list of addresses of one content folder with their files and asset kinds.
//   {"entries": [{"address": "Scenes/Start.scene", "file": "Scenes/Start.scene", "kind": "scene"}]}
// A folder without "catalog.json" is catalogued from its files: address = path relative to the
// folder, kind = the loader registered for the extension. A "file" that is an http(s) URL is a
// remote location: it loads only where the catalog's location transform maps it to a local file.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class AssetLoaderRegistry;

struct CatalogEntry {
    std::string address;
    std::filesystem::path path;  // absolute, inside the catalog's folder; empty for a remote location
    std::string kind;
    std::string location;  // the id of the file: its path relative to the catalog's folder, or its URL
};

bool IsRemoteLocation(const std::string& location);

inline constexpr const char* kCatalogFileName = "catalog.json";

// Reads a catalog file; entry files are relative to its folder and may not leave it.
// Throws ContentError naming the file and the entry.
std::vector<CatalogEntry> ReadCatalogFile(const std::filesystem::path& file, const AssetLoaderRegistry& loaders);
// The folder's catalog.json when there is one, else its files in path order (files with no
// registered kind are left out). Throws ContentError when the folder does not exist.
std::vector<CatalogEntry> ReadCatalogFolder(const std::filesystem::path& folder, const AssetLoaderRegistry& loaders);

}  // namespace Engine

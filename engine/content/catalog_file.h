#pragma once
// Catalog files: the list of addresses of one content folder with their files and asset kinds.
//   {"entries": [{"address": "Scenes/Start.scene", "file": "Scenes/Start.scene", "kind": "scene"}]}
// A folder without "catalog.json" is catalogued from its files: address = path relative to the
// folder, kind = the loader registered for the extension.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class AssetLoaderRegistry;

struct CatalogEntry {
    std::string address;
    std::filesystem::path path;  // absolute, inside the catalog's folder
    std::string kind;
};

inline constexpr const char* kCatalogFileName = "catalog.json";

// Reads a catalog file; entry files are relative to its folder and may not leave it.
// Throws ContentError naming the file and the entry.
std::vector<CatalogEntry> ReadCatalogFile(const std::filesystem::path& file, const AssetLoaderRegistry& loaders);
// The folder's catalog.json when there is one, else its files in path order (files with no
// registered kind are left out). Throws ContentError when the folder does not exist.
std::vector<CatalogEntry> ReadCatalogFolder(const std::filesystem::path& folder, const AssetLoaderRegistry& loaders);

}  // namespace Engine

/*
 * Redirects remote catalog locations to local files through a function installed on the asset
 * catalog, which keeps only the file name of each id.
 */
#include "kestrune/resources/loading/addressable/internal_id_transform.h"

#include "engine/content/asset_catalog.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/settings/resource_files.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune::Resource {

void InternalIdTransform::Init() {
    if (Engine::AssetCatalog* catalog = AddressableCatalog::Get()) catalog->SetLocationTransform(&TransformFunc);
}

std::string InternalIdTransform::TransformFunc(const std::string& location) {
    // Matches "http" anywhere in the id, not just at its start.
    if (location.find("http") == std::string::npos) return location;
    const std::size_t slash = location.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? location : location.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return location;
    ResourceSettings* settings = ResourceSettings::Loaded();
    // Settings not loaded, or without a local load directory, give an empty folder part. With
    // folder "Res", an id ending in "/ui.bundle" becomes LocalURL, "Res" and "ui.bundle" joined.
    const std::string folder = settings ? settings->LocalLoadDirectory().value_or("") : std::string();
    return ResourceFiles::JoinTrimmed({ResourcePaths::LocalURL, folder, name});
}

}  // namespace Kestrune::Resource

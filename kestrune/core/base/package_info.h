/*
 * Holds package entries in one vector that code reads or edits through PackageInfos() and that the
 * registration function exposes to the type registry as a field of the asset.
 */
#pragma once
// Build-tool asset listing packages.
#include <string>
#include <vector>

#include "engine/content/settings_asset.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class PackageInfo final : public Engine::SettingsAsset {
public:
    struct PackageInfoData {
        std::string PackageId;
        std::string Version;
        std::string ItemName;
    };

    const std::vector<PackageInfoData>& PackageInfos() const { return _packageInfos; }
    // Edits change the asset's own list; adding entries can invalidate references to elements
    // taken before.
    std::vector<PackageInfoData>& PackageInfos() { return _packageInfos; }
    // The ItemName of every entry, in order.
    std::vector<std::string> Names() const;

private:
    friend void RegisterPackageInfoTypes(Engine::TypeRegistry& registry);
    std::vector<PackageInfoData> _packageInfos;
};

void RegisterPackageInfoTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune

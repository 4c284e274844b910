/*
 * Lists the ItemName of each stored entry, duplicates included, and describes the entry struct and
 * the asset to the type registry so their fields can be reached by name.
 */
#include "kestrune/core/base/package_info.h"

#include "engine/types/type_registry.h"

namespace Kestrune {

std::vector<std::string> PackageInfo::Names() const {
    std::vector<std::string> names;
    names.reserve(_packageInfos.size());
    for (const auto& info : _packageInfos) names.push_back(info.ItemName);
    return names;
}

void RegisterPackageInfoTypes(Engine::TypeRegistry& registry) {
    using Data = PackageInfo::PackageInfoData;
    registry.Register<Data>("Kestrune.PackageInfo.PackageInfoData")
        .Field("PackageId", &Data::PackageId)
        .Field("Version", &Data::Version)
        .Field("ItemName", &Data::ItemName);
    // The field is private; taking its address compiles only because PackageInfo declares this
    // function a friend.
    registry.Register<PackageInfo, Engine::SettingsAsset>("Kestrune.PackageInfo")
        .Field("_packageInfos", &PackageInfo::_packageInfos);
}

}  // namespace Kestrune

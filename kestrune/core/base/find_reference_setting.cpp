/*
 * Describes the reference-search settings to the type registry, tying each field's text name to
 * its member.
 */
#include "kestrune/core/base/find_reference_setting.h"

#include "engine/types/type_registry.h"

namespace Kestrune {

void RegisterFindReferenceSettingTypes(Engine::TypeRegistry& registry) {
    registry.Register<CategoryData>("Kestrune.CategoryData")
        .Field("name", &CategoryData::name)
        .Field("fileExtensions", &CategoryData::fileExtensions)
        .Field("pathName", &CategoryData::pathName)
        .Field("selectObject", &CategoryData::selectObject);
    // The elements of categoryDatasList are CategoryData records, whose own fields are described
    // just above.
    registry.Register<FindReferenceSetting, Engine::SettingsAsset>("Kestrune.FindReferenceSetting")
        .Field("categoryDatasList", &FindReferenceSetting::categoryDatasList);
}

}  // namespace Kestrune

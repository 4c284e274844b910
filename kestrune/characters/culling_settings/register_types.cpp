/*
 * Makes the culling settings asset known to the type registry, with its slot capacity and band
 * bounds as fields.
 */
#include "kestrune/characters/culling_settings/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/characters/culling_settings/culling_setting.h"
#include "kestrune/core/base/register_types.h"

namespace Kestrune::Culling {

void RegisterCullingSettingsTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    // Both fields are private; the friend declaration in CullingSetting lets this function take
    // their addresses.
    registry.Register<CullingSetting, Engine::SettingsAsset>("Kestrune.Culling.CullingSetting")
        .Field("_boundingSphereCapacity", &CullingSetting::_boundingSphereCapacity)
        .Field("_boundingDistances", &CullingSetting::_boundingDistances);
}

}  // namespace Kestrune::Culling

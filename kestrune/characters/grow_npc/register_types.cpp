/*
 * Describes the placement marker, its kind and its settings to the type registry, so that they can
 * be handled by name. The core base types are registered first, then the enum ahead of the marker
 * class that has a field of it.
 */
#include "kestrune/characters/grow_npc/register_types.h"

#include "engine/content/settings_asset.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/grow_npc/grow_npc_info.h"
#include "kestrune/characters/grow_npc/grow_npc_setting.h"
#include "kestrune/core/base/register_types.h"

namespace Kestrune::GrowNpc {

void RegisterGrowNpcTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    // The enum's numbers start at 1, so 0 has no registered name.
    registry.RegisterEnum<EGrowNpcKind>("Kestrune.GrowNpc.EGrowNpcKind")
        .Value("SceneObject", EGrowNpcKind::SceneObject)
        .Value("Decoration", EGrowNpcKind::Decoration);
    // Only the three public inputs are fields. The model, the obstacle box and the last snapped
    // pose are runtime state that syncing and snapping work out again.
    registry.Register<GrowNpcInfo, Engine::Behaviour>("Kestrune.GrowNpc.GrowNpcInfo")
        .Field("growNpcKind", &GrowNpcInfo::growNpcKind)
        .Field("eventAsset", &GrowNpcInfo::eventAsset)
        .Field("isCorrectPosition", &GrowNpcInfo::isCorrectPosition);
    // The cached loader is left out, since growNpcLoader() makes it from npcLoaderType. A new key
    // in GrowNpcSetting needs its own line here to be registered.
    registry.Register<GrowNpcSetting, Engine::SettingsAsset>("Kestrune.GrowNpc.GrowNpcSetting")
        .Field("sceneIdHash", &GrowNpcSetting::sceneIdHash)
        .Field("positionHash", &GrowNpcSetting::positionHash)
        .Field("eulerAnglesHash", &GrowNpcSetting::eulerAnglesHash)
        .Field("scaleHash", &GrowNpcSetting::scaleHash)
        .Field("npcTypeHash", &GrowNpcSetting::npcTypeHash)
        .Field("npcIdHash", &GrowNpcSetting::npcIdHash)
        .Field("machineIdHash", &GrowNpcSetting::machineIdHash)
        .Field("collectiNameHash", &GrowNpcSetting::collectiNameHash)
        .Field("obstacleWidthHash", &GrowNpcSetting::obstacleWidthHash)
        .Field("obstacleLengthHash", &GrowNpcSetting::obstacleLengthHash)
        .Field("decorationTypeHash", &GrowNpcSetting::decorationTypeHash)
        .Field("decorationNameHash", &GrowNpcSetting::decorationNameHash)
        .Field("decorationIdHash", &GrowNpcSetting::decorationIdHash)
        .Field("decorationFormat", &GrowNpcSetting::decorationFormat)
        .Field("correctPositionLayer", &GrowNpcSetting::correctPositionLayer)
        .Field("npcLoaderType", &GrowNpcSetting::npcLoaderType)
        .Field("decorationSettingIndex", &GrowNpcSetting::decorationSettingIndex);
}

}  // namespace Kestrune::GrowNpc

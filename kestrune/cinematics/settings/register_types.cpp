/*
 * Describes the cinematic settings asset and its layer mask record to the type registry, linking
 * serialized names to private members. Base types go in first, then the record, then the asset
 * that holds a list of it.
 */
#include "kestrune/cinematics/settings/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/cinematics/settings/timeline_setting.h"
#include "kestrune/core/base/register_types.h"

namespace Kestrune::Timeline {

void RegisterTimelineSettingsTypes(Engine::TypeRegistry& registry) {
    // Needed before the asset below, which builds on the shared base types.
    RegisterCoreBaseTypes(registry);
    // The mask is registered as its raw integer, so stored data holds the bits as a number and the
    // Engine::LayerMask wrapper appears only in the getter.
    registry.Register<TimelineLayerMask>("Kestrune.Timeline.TimelineLayerMask")
        .Field("_name", &TimelineLayerMask::_name)
        .Field("_layerMask", &TimelineLayerMask::_layerMask);
    using S = TimelineSetting;
    // The strings are matched against stored data, so spellings such as "Compelete" and "Destory"
    // have to stay as they are. A new hook type needs an entry here as well as its field and
    // getter.
    registry.Register<S, Engine::SettingsAsset>("Kestrune.Timeline.TimelineSetting")
        .Field("_fontPath", &S::_fontPath)
        .Field("_savePath", &S::_savePath)
        .Field("_textPath", &S::_textPath)
        .Field("_remoteTextPath", &S::_remoteTextPath)
        .Field("_layerMaskSettings", &S::_layerMaskSettings)
        .Field("_timelineLayer", &S::_timelineLayer)
        .Field("_baseSubtitleTextPath", &S::_baseSubtitleTextPath)
        .Field("_defaultCameraPath", &S::_defaultCameraPath)
        .Field("_animationPath", &S::_animationPath)
        .Field("_volumeProfilePath", &S::_volumeProfilePath)
        .Field("_npcLoaderType", &S::_npcLoaderType)
        .Field("_playerGetterType", &S::_playerGetterType)
        .Field("_timelineUIType", &S::_timelineUIType)
        .Field("_kesTimelineAssetLoadCompeleteHandlerType", &S::_kesTimelineAssetLoadCompeleteHandlerType)
        .Field("_kesTimelineOnTimelineStopHandlerType", &S::_kesTimelineOnTimelineStopHandlerType)
        .Field("_timelineSubtitleExtendType", &S::_timelineSubtitleExtendType)
        .Field("_timelineNpcDataGetterType", &S::_timelineNpcDataGetterType)
        .Field("_timelineFloorRaycastType", &S::_timelineFloorRaycastType)
        .Field("_timelineModelOnDestoryType", &S::_timelineModelOnDestoryType)
        .Field("_timelineModelLoadCheckType", &S::_timelineModelLoadCheckType)
        .Field("_timelineGetAudioVolumeType", &S::_timelineGetAudioVolumeType)
        .Field("_timelineSetCanvasScalerType", &S::_timelineSetCanvasScalerType);
}

}  // namespace Kestrune::Timeline

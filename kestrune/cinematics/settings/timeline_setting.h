/*
 * Holds the configuration of cinematics as one object: paths, layer values and a set of hook
 * types. The registration function is a friend and gives the type registry access to the private
 * fields; other code reads them through const getters. Nothing is created or checked here, so
 * resolving a hook type and handling one that does not resolve is up to the reader.
 */
#pragma once
// TimelineSetting: the cinematic settings asset ("TimelineSetting.asset"): the cinematic layer,
// the camera culling masks cinematics may select, the subtitle table paths, authoring folders
// and the class names of the host hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/types/serialized_type.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Timeline {

// Pairs a name with a set of layers. The settings keep these in a list, which does not enforce
// unique names.
class TimelineLayerMask {
public:
    const std::string& name() const { return _name; }
    // Wraps the stored integer at each call, so the result is a copy and changing it leaves the
    // settings untouched.
    Engine::LayerMask layerMask() const { return {_layerMask}; }

private:
    friend void RegisterTimelineSettingsTypes(Engine::TypeRegistry& registry);
    std::string _name;
    // Each set bit selects one layer: layers 0 and 3 give 1 + 8 = 9. The default 0 selects none.
    int32_t _layerMask = 0;  // layer bits, as Engine::LayerMask::value
};

// The hook types are stored by name only; the hook objects come with the hook interfaces.
class TimelineSetting final : public ScriptableSingleton<TimelineSetting> {
public:
    const std::string& fontPath() const { return _fontPath; }
    const std::string& savePath() const { return _savePath; }
    const std::string& textPath() const { return _textPath; }
    const std::string& remoteTextPath() const { return _remoteTextPath; }
    const std::vector<TimelineLayerMask>& layerMaskSettings() const { return _layerMaskSettings; }
    // Returned as an int, not wrapped in Engine::LayerMask as the selectable masks are.
    int timelineLayer() const { return _timelineLayer; }
    const std::string& baseSubtitleTextPath() const { return _baseSubtitleTextPath; }
    const std::string& defaultCameraPath() const { return _defaultCameraPath; }
    const std::string& animationPath() const { return _animationPath; }
    const std::string& volumeProfilePath() const { return _volumeProfilePath; }

    // The getters from here on return type descriptions, not objects. A caller has to create the
    // hook itself and allow for Value() being null when the type does not resolve.
    const Engine::SerializedType& npcLoaderType() const { return _npcLoaderType; }
    const Engine::SerializedType& playerGetterType() const { return _playerGetterType; }
    const Engine::SerializedType& timelineUIType() const { return _timelineUIType; }
    const Engine::SerializedType& kesTimelineAssetLoadCompeleteHandlerType() const {
        return _kesTimelineAssetLoadCompeleteHandlerType;
    }
    const Engine::SerializedType& kesTimelineOnTimelineStopHandlerType() const {
        return _kesTimelineOnTimelineStopHandlerType;
    }
    const Engine::SerializedType& timelineSubtitleExtendType() const { return _timelineSubtitleExtendType; }
    const Engine::SerializedType& timelineNpcDataGetterType() const { return _timelineNpcDataGetterType; }
    const Engine::SerializedType& timelineFloorRaycastType() const { return _timelineFloorRaycastType; }
    const Engine::SerializedType& timelineModelOnDestoryType() const { return _timelineModelOnDestoryType; }
    const Engine::SerializedType& timelineModelLoadCheckType() const { return _timelineModelLoadCheckType; }
    const Engine::SerializedType& timelineGetAudioVolumeType() const { return _timelineGetAudioVolumeType; }
    const Engine::SerializedType& timelineSetCanvasScalerType() const { return _timelineSetCanvasScalerType; }

private:
    friend void RegisterTimelineSettingsTypes(Engine::TypeRegistry& registry);
    std::string _fontPath = "Assets/ResourcesAsset/Timeline/";
    // Starts out equal to _fontPath, but the two are separate fields, so changing one leaves the
    // other as it was.
    std::string _savePath = "Assets/ResourcesAsset/Timeline/";
    std::string _textPath = "Assets/ResourcesBinary/Timeline/TimelineTextData.dat";
    // Has the same ending as _textPath without the "Assets/ResourcesBinary/" prefix. Neither is
    // derived from the other, so moving the table means updating both.
    std::string _remoteTextPath = "Timeline/TimelineTextData.dat";
    std::vector<TimelineLayerMask> _layerMaskSettings;
    int _timelineLayer = 0;
    std::string _baseSubtitleTextPath = "Assets/Kestrune/Timeline/Text.template";
    std::string _defaultCameraPath = "Assets/Kestrune/Timeline/Camera.template";
    std::string _animationPath = "Assets/02.Arts/Models/Avatars";
    // Ends in a slash, as _fontPath and _savePath do, while _animationPath does not. Code that
    // appends a file name has to allow for that difference.
    std::string _volumeProfilePath = "Assets/ResourcesAsset/Timeline/VolumeProfile/";
    // No default is given for the hook types, so they name no implementation until the asset
    // supplies one.
    Engine::SerializedType _npcLoaderType;
    Engine::SerializedType _playerGetterType;
    Engine::SerializedType _timelineUIType;
    Engine::SerializedType _kesTimelineAssetLoadCompeleteHandlerType;
    Engine::SerializedType _kesTimelineOnTimelineStopHandlerType;
    Engine::SerializedType _timelineSubtitleExtendType;
    Engine::SerializedType _timelineNpcDataGetterType;
    Engine::SerializedType _timelineFloorRaycastType;
    Engine::SerializedType _timelineModelOnDestoryType;
    Engine::SerializedType _timelineModelLoadCheckType;
    Engine::SerializedType _timelineGetAudioVolumeType;
    Engine::SerializedType _timelineSetCanvasScalerType;
};

}  // namespace Kestrune::Timeline

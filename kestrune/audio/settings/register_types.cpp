/*
 * Describes the audio settings asset to the type registry, so that its data can be reached by type
 * and field name. The engine's audio and content types go in first, then the channel enum, the row
 * struct that has a field of that enum, and last the asset that holds the rows.
 */
#include "kestrune/audio/settings/register_types.h"

#include "engine/audio/mixer_group_codec.h"
#include "engine/audio/register_types.h"
#include "engine/content/content_loaders.h"
#include "engine/types/type_registry.h"
#include "kestrune/audio/settings/audio_settings.h"

namespace Kestrune::Audio {

void RegisterAudioSettingsTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterAudioTypes(registry);
    Engine::RegisterContentTypes(registry);
    // The names are plain text, separate from the C++ enumerators: renaming an enumerator leaves
    // the registered name as it was.
    registry.RegisterEnum<MixerGroupType>("Kestrune.Audio.MixerGroupType")
        .Value("Master", MixerGroupType::Master)
        .Value("Music", MixerGroupType::Music)
        .Value("Sound", MixerGroupType::Sound)
        .Value("Voice", MixerGroupType::Voice)
        .Value("SceneSound", MixerGroupType::SceneSound)
        .Value("UISound", MixerGroupType::UISound)
        .Value("Else", MixerGroupType::Else);
    registry.Register<MixerGroupData>("Kestrune.Audio.MixerGroupData")
        .Field("group", &MixerGroupData::group)
        .Field("type", &MixerGroupData::type)
        .Field("exposedVolumeName", &MixerGroupData::exposedVolumeName)
        .Field("minId", &MixerGroupData::minId)
        .Field("maxId", &MixerGroupData::maxId)
        .Field("max_volume", &MixerGroupData::max_volume)
        .Field("min_volume", &MixerGroupData::min_volume);
    // These private members can be named here because AudioSettings declares this function a
    // friend. The ducking counters and unducked values have no entry, so they stay out of the
    // described data.
    registry.Register<AudioSettings, Engine::SettingsAsset>("Kestrune.Audio.AudioSettings")
        .Field("_languageType", &AudioSettings::_languageType)
        .Field("_audioFileFormat", &AudioSettings::_audioFileFormat)
        .Field("_sceneAudioFileFormat", &AudioSettings::_sceneAudioFileFormat)
        .Field("_voiceFileFormat", &AudioSettings::_voiceFileFormat)
        .Field("_focusPower", &AudioSettings::_focusPower)
        .Field("_unfocusPower", &AudioSettings::_unfocusPower)
        .Field("_defaultFadeSpeed", &AudioSettings::_defaultFadeSpeed)
        .Field("_mixer", &AudioSettings::_mixer)
        .Field("_groupData", &AudioSettings::_groupData);
}

}  // namespace Kestrune::Audio

#pragma once
// AudioSettings: the audio settings asset ("AudioSettings.asset"): asset-name formats of the
// audio handles, the default fade speed, the mixer and its group table, and the mixer
// operations on that table. The static operations read the loaded instance; before it is loaded
// they log the settings base's error and do nothing.
//
// Ducking (SetFoucs): while focus sounds play, every row of the channels Music to Else is
// written at its unducked value moved within its range by focusPower for each focus of the
// row's own channel and unfocusPower for each other one. The unducked values are read when the
// first focus begins and written back exactly when the last one ends; volume setters called in
// between change the unducked value. A row at or below its min_volume (a muted row included),
// or with max_volume equal to min_volume, keeps its value.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/ref.h"
#include "kestrune/audio/settings/mixer_group_data.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Audio {

class AudioSettings final : public ScriptableSingleton<AudioSettings> {
public:
    static constexpr float MUSIC_MUTE_VOLUME = -80.0f;
    static constexpr float MUSIC_DEFAULT_FADE_SPEED = 0.2f;

    AudioSettings() = default;

    const std::string& audioFileFormat() const { return _audioFileFormat; }
    const std::string& sceneAudioFileFormat() const { return _sceneAudioFileFormat; }
    // The language prefix followed by the voice format.
    std::string voiceFileFormat() const { return _languageType + _voiceFileFormat; }
    float focusPower() const { return _focusPower; }
    float unfocusPower() const { return _unfocusPower; }
    float fadeSpeed() const { return _defaultFadeSpeed; }
    Engine::AudioMixer* mixer() const { return _mixer.Get(); }
    const std::vector<MixerGroupData>& groupData() const { return _groupData; }

    // Decibels for a channel volume on one row: -80 for exactly 0 (and for NaN), else
    // min_volume + clamp01(volume) x (max_volume - min_volume).
    static float ToDecibels(const MixerGroupData& row, float volumePercent);

    // Writes the exposed volume of every row of `type`. Nothing without a mixer.
    static void SetVolume(MixerGroupType type, float volumePercent);
    // The same for every row whose group is named `groupName`, whatever its type.
    static void SetGroupVolume(std::string_view groupName, float volumePercent);
    // The group of the first row with minId <= key <= maxId; none when no row covers it.
    static Engine::AudioMixerGroup* GetOutputGroup(int key);
    // The group of the first row whose group is named `name`; none when no row matches.
    static Engine::AudioMixerGroup* GetOutputGroup(std::string_view name);
    // The rows of `type`, in table order.
    static std::vector<MixerGroupData> GetGroupData(MixerGroupType type);
    static void SetDefaultFadeSpeed(float fadeSpeed);
    static void SetLanguageType(std::string type);

    // The ducking step for a focus sound playing into `group` (entering) or ending (leaving).
    static void SetFoucs(Engine::AudioMixerGroup* group, bool isEnter);
    // The same by the focused channel; a leave without a matching enter does nothing.
    static void SetFoucs(MixerGroupType focusedType, bool isEnter);
    // The type of the first row whose group is `group`; Master when none (or no group).
    static MixerGroupType FocusTypeOf(const Engine::AudioMixerGroup* group);
    // The exposed parameter `name` set to `decibels` (as the unducked value of the rows that
    // write it while ducking). False when there is no mixer or no such parameter.
    static bool SetExposedFloat(std::string_view name, float decibels);
    // The value a row has at `unducked` decibels under `factor` (the product of the powers).
    static float DuckedDecibels(const MixerGroupData& row, float unducked, float factor);
    // Focus sounds playing now.
    int focusCount() const { return _focusTotal; }

private:
    friend void RegisterAudioSettingsTypes(Engine::TypeRegistry& registry);
    static constexpr int kChannels = 7;
    void WriteRow(size_t row, float decibels);
    float FactorOf(MixerGroupType type) const;
    void ApplyDucking();

    std::string _languageType;
    std::string _audioFileFormat = "Audio_{0:00000}";
    std::string _sceneAudioFileFormat = "SceneAudio_{0:00000}";
    std::string _voiceFileFormat = "Voice_{0:0000000000}";
    float _focusPower = 1.25f;
    float _unfocusPower = 0.5f;
    float _defaultFadeSpeed = MUSIC_DEFAULT_FADE_SPEED;
    Engine::Ref<Engine::AudioMixer> _mixer;
    std::vector<MixerGroupData> _groupData;

    // Ducking state (not authored).
    std::array<int, kChannels> _focusCounts{};
    int _focusTotal = 0;
    std::vector<float> _unducked;   // per row, while ducking
    std::vector<char> _isDucked;    // the row's unducked value was taken
};

}  // namespace Kestrune::Audio

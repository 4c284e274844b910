#pragma once
// KesAudio: the audio facade. Channel switches and volumes are process-wide and are applied to
// the mixer groups of the audio settings' table, never to single sounds. Every sound that
// plays is a pooled AudioHandler kept in the facade's set until its disposal is swept (every
// frame); stopping inside a walk of a set never removes from it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "kestrune/audio/service/audio_handler.h"
#include "kestrune/audio/service/scene_audio_handler.h"
#include "kestrune/audio/settings/mixer_group_type.h"

namespace Kestrune::Audio {

class KesAudio final : public Engine::Behaviour {
public:
    static constexpr float IDLE_LIFETIME = AudioHandler::IDLE_LIFETIME;

    // The component, made on first use on a scene object "KesAudio" that survives scene loads.
    static KesAudio* instance();

    // Channels: each setter stores its value, then writes the channel's mixer rows with the
    // stored volume when the channel is on, else 0.
    static bool masterEnable() { return masterEnable_; }
    static void SetMasterEnable(bool value);
    static float masterVolume() { return masterVolume_; }
    static void SetMasterVolume(float value);
    static bool musicEnable() { return musicEnable_; }
    static void SetMusicEnable(bool value);
    static float musicVolume() { return musicVolume_; }
    static void SetMusicVolume(float value);
    static bool soundEnable() { return soundEnable_; }
    static void SetSoundEnable(bool value);
    static float soundVolume() { return _soundVolume; }
    static void SetSoundVolume(float value);
    static bool uiSoundEnable() { return uiSoundEnable_; }
    static void SetUiSoundEnable(bool value);
    static float uiSoundVolume() { return _uiSoundVolume; }
    static void SetUiSoundVolume(float value);
    static bool voiceEnable() { return voiceEnable_; }
    static void SetVoiceEnable(bool value);
    static float voiceVolume() { return _voiceVolume; }
    static void SetVoiceVolume(float value);

    // Raw stored volumes; writing them changes no mixer group.
    static inline float _soundVolume = 0.5f;
    static inline float _uiSoundVolume = 0.5f;
    static inline float _voiceVolume = 0.5f;

    // The settings' default fade speed; 0.2 when the settings are not loaded.
    static float _defaultFadeSpeed();

    // Mixer: the exposed parameter's value (-1 without a mixer or parameter, logged for an
    // unknown name); writing it (while ducking, as the unducked value); a group's volume by
    // name; a snapshot transition (nothing for an unknown snapshot).
    static float GetMixerFloat(std::string_view exposedName);
    static void SetMixerFloat(std::string_view exposedName, float fvalue);
    static void SetMixerGroupVolume(std::string_view groupName, float volumePercent);
    static void SwitchSnapshot(std::string_view snapshotName, float timeToReach);
    static void SetDefaultFadeSpeed(float fvalue);
    static void SetLanguageType(std::string type);

    // Plays music `audioId` looped at the main camera with the default fade speed and pitch 1.
    static AudioHandlerPtr PlayMusic(int audioId);
    static AudioHandlerPtr PlayMusic(int audioId, float fadeSpeed, float pitch, OnLoadCallback onLoadCallback);
    // Null while the sound channel is off.
    static AudioHandlerPtr PlaySound(int audioId, bool triggerFocus, bool loop, float lifeTime, float pitch);
    static AudioHandlerPtr PlaySound(int audioId, Engine::Transform* parent, Engine::Vector3 offset, bool triggerFocus,
                                     bool loop, float lifeTime, float pitch, OnLoadCallback onLoadCallback);
    // Without a parent and with a zero offset the sound plays under the main camera. Looped
    // music stops every other looped music and reuses a live (not disposed, not stopping)
    // handle of the same id. Refused (null, logged) before the audio settings are loaded.
    static AudioHandlerPtr Play(AudioKind kind, int audioId, Engine::Transform* parent, Engine::Vector3 offset,
                                bool loop, bool triggerFocus, float lifeTime, float pitch, OnLoadCallback onLoadCallback);
    static AudioHandlerPtr Play(AudioKind kind, int audioId, Engine::Transform* parent, Engine::Vector3 offset,
                                float fadeSpeed, bool loop, bool triggerFocus, float lifeTime, float pitch,
                                OnLoadCallback onLoadCallback);

    // Voice lines (not gated by voiceEnable: the Voice groups carry the channel).
    static AudioHandlerPtr PlayVoice(int voiceId);
    static AudioHandlerPtr PlayVoice(int voiceId, float fadeSpeed);
    static AudioHandlerPtr PlayVoice(int voiceId, Engine::Transform* parent, Engine::Vector3 offset, bool loop,
                                     bool triggerFocus, float lifeTime);
    static AudioHandlerPtr PlayVoice(int voiceId, Engine::Transform* parent, Engine::Vector3 offset, float fadeSpeed,
                                     bool loop, bool triggerFocus, float lifeTime, float pitch,
                                     OnLoadCallback onLoadCallback);

    // Replaces the scene ambience (under the facade's object); StopSceneAudio ends it.
    static SceneAudioHandlerPtr PlaySceneAudio(int audioId);
    static void StopSceneAudio();

    // Fades out every music and sound handle of `audioId`.
    static void Stop(int audioId, float fadeSpeed);
    static void Stop(int audioId) { Stop(audioId, _defaultFadeSpeed()); }
    static void StopVoice(int voiceId, float fadeSpeed);
    static void StopVoice(int voiceId) { StopVoice(voiceId, _defaultFadeSpeed()); }
    // Stops every music, sound and voice handle (each at its own fade speed) and the ambience.
    static void Stop();

    // The pitch of every live music, sound and voice handle.
    void SetAllPitch(float pitch);

    // Live handles (disposed ones until the next sweep) and the ambience.
    const std::vector<AudioHandlerPtr>& audios() const { return audios_; }
    const std::vector<AudioHandlerPtr>& voices() const { return voices_; }
    const SceneAudioHandlerPtr& sceneAudios() const { return sceneAudio_; }

protected:
    void Update() override;

private:
    static void Apply(MixerGroupType type, bool enable, float volume);

    static inline bool masterEnable_ = true;
    static inline float masterVolume_ = 0.5f;
    static inline bool musicEnable_ = true;
    static inline float musicVolume_ = 0.5f;
    static inline bool soundEnable_ = true;
    static inline bool uiSoundEnable_ = true;
    static inline bool voiceEnable_ = true;

    std::vector<AudioHandlerPtr> audios_;
    std::vector<AudioHandlerPtr> voices_;
    SceneAudioHandlerPtr sceneAudio_;
};

}  // namespace Kestrune::Audio

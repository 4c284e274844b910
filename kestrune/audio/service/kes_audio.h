#pragma once
// KesAudio: the audio facade. Channel switches and volumes are process-wide and are applied to
// the mixer groups of the audio settings' table, never to single sounds. Every sound that
// plays is a pooled AudioHandler kept in the facade's set until its disposal is swept.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "kestrune/audio/service/audio_handler.h"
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

    // Plays music `audioId` looped at the main camera with the default fade speed and pitch 1.
    static AudioHandlerPtr PlayMusic(int audioId);
    static AudioHandlerPtr PlayMusic(int audioId, float fadeSpeed, float pitch, OnLoadCallback onLoadCallback);
    // Without a parent and with a zero offset the sound plays under the main camera. Looped
    // music stops every other looped music and reuses a live (not disposed, not stopping)
    // handle of the same id. Refused
    // (null, logged) before the audio settings are loaded.
    static AudioHandlerPtr Play(AudioKind kind, int audioId, Engine::Transform* parent, Engine::Vector3 offset,
                                float fadeSpeed, bool loop, bool triggerFocus, float lifeTime, float pitch,
                                OnLoadCallback onLoadCallback);

    // Fades out every music and sound handle of `audioId`.
    static void Stop(int audioId, float fadeSpeed);
    static void Stop(int audioId) { Stop(audioId, _defaultFadeSpeed()); }

    // Live music and sound handles (disposed ones until the next sweep).
    const std::vector<AudioHandlerPtr>& audios() const { return audios_; }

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
};

}  // namespace Kestrune::Audio

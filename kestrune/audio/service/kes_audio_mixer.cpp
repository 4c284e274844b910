// KesAudio: the mixer calls.
#include "engine/log/debug.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/settings/audio_settings.h"

namespace Kestrune::Audio {

// The value comes from the mixer itself, so during a focus a ducked row yields its ducked level,
// not the unducked one that SetMixerFloat stores. Writing a value read then back would duck it a
// second time.
float KesAudio::GetMixerFloat(std::string_view exposedName) {
    const AudioSettings* settings = AudioSettings::Instance();
    const Engine::AudioMixer* mixer = settings ? settings->mixer() : nullptr;
    if (!mixer) return -1;
    float value = 0;
    if (mixer->GetFloat(exposedName, value)) return value;
    Engine::Debug::LogWarning("KesAudio.GetMixerFloat: the mixer exposes no parameter \"" + std::string(exposedName) + "\"");
    return -1;
}

void KesAudio::SetMixerFloat(std::string_view exposedName, float fvalue) {
    const AudioSettings* settings = AudioSettings::Instance();
    // A missing mixer also makes SetExposedFloat return false; leaving here first keeps the
    // warning for unknown names.
    if (!settings || !settings->mixer()) return;
    if (!AudioSettings::SetExposedFloat(exposedName, fvalue))
        Engine::Debug::LogWarning("KesAudio.SetMixerFloat: the mixer exposes no parameter \"" + std::string(exposedName) +
                                  "\"");
}

// The volume runs from 0 to 1 and is mapped to each matching row's own decibel range, whereas
// SetMixerFloat takes the raw parameter value.
void KesAudio::SetMixerGroupVolume(std::string_view groupName, float volumePercent) {
    AudioSettings::SetGroupVolume(groupName, volumePercent);
}

void KesAudio::SwitchSnapshot(std::string_view snapshotName, float timeToReach) {
    const AudioSettings* settings = AudioSettings::Instance();
    Engine::AudioMixer* mixer = settings ? settings->mixer() : nullptr;
    if (!mixer) return;
    if (Engine::AudioMixerSnapshot* snapshot = mixer->FindSnapshot(snapshotName)) snapshot->TransitionTo(timeToReach);
}

void KesAudio::SetDefaultFadeSpeed(float fvalue) { AudioSettings::SetDefaultFadeSpeed(fvalue); }

void KesAudio::SetLanguageType(std::string type) { AudioSettings::SetLanguageType(std::move(type)); }

}  // namespace Kestrune::Audio

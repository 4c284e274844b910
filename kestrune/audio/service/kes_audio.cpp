/*
 * Turns play and stop requests into audio handles, and channel switches into mixer writes. A play
 * call settles the parent, packs its arguments into a request, creates a handle of the wanted
 * class and appends it to a set: music and sound to audios_, voice lines to voices_. Stopping only
 * tells handles to stop; Update later drops those that report disposal. Channel values are static
 * and do not depend on the component, while the sets belong to the component that instance() makes
 * on demand. Play calls return null while the audio settings are not loaded.
 */
#include "kestrune/audio/service/kes_audio.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "kestrune/audio/settings/audio_settings.h"

namespace Kestrune::Audio {

namespace {
// Filled by instance(). The static stop calls read it directly, so stopping when no facade exists
// does nothing and creates no object.
Engine::Ref<KesAudio> live;  // main thread only
}  // namespace

KesAudio* KesAudio::instance() {
    KesAudio* audio = live.Get();
    // A component already marked for destruction is passed over, so new handles go to a fresh
    // component with empty sets and not to one about to vanish.
    if (audio && !audio->IsDestroyRequested()) return audio;
    Engine::GameObject* object = Engine::GameObject::Create("KesAudio");
    Engine::DontDestroyOnLoad(object);
    audio = object->AddComponent<KesAudio>();
    live = audio;
    return audio;
}

// The stored volume survives a switch-off. With music at 0.5, switching it off writes 0; setting
// 0.8 while it is off stores 0.8 but still writes 0; switching it on again writes 0.8.
void KesAudio::Apply(MixerGroupType type, bool enable, float volume) {
    AudioSettings::SetVolume(type, enable ? volume : 0.0f);
}

void KesAudio::SetMasterEnable(bool value) {
    masterEnable_ = value;
    Apply(MixerGroupType::Master, masterEnable_, masterVolume_);
}
void KesAudio::SetMasterVolume(float value) {
    masterVolume_ = value;
    Apply(MixerGroupType::Master, masterEnable_, masterVolume_);
}
void KesAudio::SetMusicEnable(bool value) {
    musicEnable_ = value;
    Apply(MixerGroupType::Music, musicEnable_, musicVolume_);
}
void KesAudio::SetMusicVolume(float value) {
    musicVolume_ = value;
    Apply(MixerGroupType::Music, musicEnable_, musicVolume_);
}
void KesAudio::SetSoundEnable(bool value) {
    soundEnable_ = value;
    Apply(MixerGroupType::Sound, soundEnable_, _soundVolume);
}
void KesAudio::SetSoundVolume(float value) {
    _soundVolume = value;
    Apply(MixerGroupType::Sound, soundEnable_, _soundVolume);
}
void KesAudio::SetUiSoundEnable(bool value) {
    uiSoundEnable_ = value;
    Apply(MixerGroupType::UISound, uiSoundEnable_, _uiSoundVolume);
}
void KesAudio::SetUiSoundVolume(float value) {
    _uiSoundVolume = value;
    Apply(MixerGroupType::UISound, uiSoundEnable_, _uiSoundVolume);
}
void KesAudio::SetVoiceEnable(bool value) {
    voiceEnable_ = value;
    Apply(MixerGroupType::Voice, voiceEnable_, _voiceVolume);
}
void KesAudio::SetVoiceVolume(float value) {
    _voiceVolume = value;
    Apply(MixerGroupType::Voice, voiceEnable_, _voiceVolume);
}

float KesAudio::_defaultFadeSpeed() {
    const AudioSettings* settings = AudioSettings::Instance();
    return settings ? settings->fadeSpeed() : AudioSettings::MUSIC_DEFAULT_FADE_SPEED;
}

AudioHandlerPtr KesAudio::PlayMusic(int audioId) { return PlayMusic(audioId, _defaultFadeSpeed(), 1, nullptr); }

AudioHandlerPtr KesAudio::PlayMusic(int audioId, float fadeSpeed, float pitch, OnLoadCallback onLoadCallback) {
    // Being looped, the request goes through the reuse check in Play. A reused handle is returned
    // as it is: the fade speed, pitch and callback given here do not reach it.
    return Play(AudioKind::Music, audioId, nullptr, Engine::Vector3::zero, fadeSpeed, true, false, 0, pitch,
                std::move(onLoadCallback));
}

AudioHandlerPtr KesAudio::PlaySound(int audioId, bool triggerFocus, bool loop, float lifeTime, float pitch) {
    return PlaySound(audioId, nullptr, Engine::Vector3::zero, triggerFocus, loop, lifeTime, pitch, nullptr);
}

AudioHandlerPtr KesAudio::PlaySound(int audioId, Engine::Transform* parent, Engine::Vector3 offset, bool triggerFocus,
                                    bool loop, float lifeTime, float pitch, OnLoadCallback onLoadCallback) {
    // Both PlaySound forms pass this gate; Play itself does not look at the switch.
    if (!soundEnable_) return nullptr;
    // Play takes loop before triggerFocus, the reverse of PlaySound. Both are bool, so the
    // compiler accepts them swapped.
    return Play(AudioKind::Sound, audioId, parent, offset, loop, triggerFocus, lifeTime, pitch, std::move(onLoadCallback));
}

AudioHandlerPtr KesAudio::Play(AudioKind kind, int audioId, Engine::Transform* parent, Engine::Vector3 offset, bool loop,
                               bool triggerFocus, float lifeTime, float pitch, OnLoadCallback onLoadCallback) {
    return Play(kind, audioId, parent, offset, _defaultFadeSpeed(), loop, triggerFocus, lifeTime, pitch,
                std::move(onLoadCallback));
}

namespace {

Engine::Transform* AtCameraWithoutPlace(Engine::Transform* parent, Engine::Vector3 offset) {
    // The limit applies to the squared length, so offsets shorter than about 0.00001 count as
    // zero. An offset of (0, 0, 0.001) gives 0.000001, which is over the limit, and the sound
    // stays without a parent.
    if (parent || offset.sqrMagnitude() >= 1e-10f) return parent;
    Engine::Camera* camera = Engine::Camera::main();
    return camera ? camera->transform() : nullptr;
}

}  // namespace

AudioHandlerPtr KesAudio::Play(AudioKind kind, int audioId, Engine::Transform* parent, Engine::Vector3 offset,
                               float fadeSpeed, bool loop, bool triggerFocus, float lifeTime, float pitch,
                               OnLoadCallback onLoadCallback) {
    const AudioSettings* settings = AudioSettings::Instance();
    // Tested before instance(), so a refused request creates no scene object.
    if (!settings) return nullptr;
    parent = AtCameraWithoutPlace(parent, offset);
    KesAudio* self = instance();
    if (kind == AudioKind::Music && loop) {
        AudioHandlerPtr reuse;
        // The index, the fixed count and the copied pointer keep this walk valid if Stop leads to
        // an append, which could invalidate iterators. Handles added meanwhile are not visited.
        for (size_t i = 0, n = self->audios_.size(); i < n; ++i) {
            const AudioHandlerPtr handler = self->audios_[i];
            // Sounds share this set, so the exact class is compared. Unlooped music is left to
            // play on beside the new track.
            if (!handler->loop || handler->disposed() || typeid(*handler) != typeid(MusicAudioHandler)) continue;
            // With tracks 7 and 9 looping, a request for 9 stops 7 and reuses 9. If 9 is already
            // stopping it is left to end, and a second handle for 9 is created below.
            if (handler->audioId() != audioId)
                handler->Stop(false);
            else if (handler->state() != AudioState::Stoping)
                reuse = handler;
        }
        // Returned only after the full walk; leaving at the first match would let other looped
        // tracks later in the set keep playing.
        if (reuse) return reuse;
    }
    const AudioPlayRequest request{audioId, parent, offset, loop, triggerFocus, lifeTime, fadeSpeed, pitch,
                                   std::move(onLoadCallback)};
    AudioHandlerPtr handler;
    if (kind == AudioKind::Music)
        handler = AudioHandler::Create<MusicAudioHandler>(request, settings->audioFileFormat());
    else
        handler = AudioHandler::Create<SoundAudioHandler>(request, settings->audioFileFormat());
    // The stop walks and the sweep dereference entries without a null test, so the sets must hold
    // no null handle.
    self->audios_.push_back(handler);
    return handler;
}

AudioHandlerPtr KesAudio::PlayVoice(int voiceId) {
    return PlayVoice(voiceId, nullptr, Engine::Vector3::zero, _defaultFadeSpeed(), false, false, 0, 1, nullptr);
}

AudioHandlerPtr KesAudio::PlayVoice(int voiceId, float fadeSpeed) {
    return PlayVoice(voiceId, nullptr, Engine::Vector3::zero, fadeSpeed, false, false, 0, 1, nullptr);
}

AudioHandlerPtr KesAudio::PlayVoice(int voiceId, Engine::Transform* parent, Engine::Vector3 offset, bool loop,
                                    bool triggerFocus, float lifeTime) {
    return PlayVoice(voiceId, parent, offset, _defaultFadeSpeed(), loop, triggerFocus, lifeTime, 1, nullptr);
}

// Voice lines have no reuse step: asking twice for one id gives two handles. They are kept apart
// from audios_, so Stop(5, speed) leaves voice 5 alone and StopVoice(5, speed) leaves music and
// sound 5 alone.
AudioHandlerPtr KesAudio::PlayVoice(int voiceId, Engine::Transform* parent, Engine::Vector3 offset, float fadeSpeed,
                                    bool loop, bool triggerFocus, float lifeTime, float pitch,
                                    OnLoadCallback onLoadCallback) {
    const AudioSettings* settings = AudioSettings::Instance();
    if (!settings) return nullptr;
    const AudioPlayRequest request{voiceId, AtCameraWithoutPlace(parent, offset), offset, loop, triggerFocus, lifeTime,
                                   fadeSpeed, pitch, std::move(onLoadCallback)};
    KesAudio* self = instance();
    AudioHandlerPtr handler = AudioHandler::Create<VoiceAudioHandler>(request, settings->voiceFileFormat());
    self->voices_.push_back(handler);
    return handler;
}

SceneAudioHandlerPtr KesAudio::PlaySceneAudio(int audioId) {
    const AudioSettings* settings = AudioSettings::Instance();
    if (!settings) return nullptr;
    KesAudio* self = instance();
    // The member is cleared before Stop runs, so it never refers to an ambience that is being
    // stopped. The old one ends before its successor is requested.
    if (SceneAudioHandlerPtr current = std::exchange(self->sceneAudio_, nullptr)) current->Stop();
    self->sceneAudio_ = SceneAudioHandler::Create(audioId, self->transform(), settings->sceneAudioFileFormat());
    return self->sceneAudio_;
}

void KesAudio::StopSceneAudio() {
    KesAudio* self = live.Get();
    if (!self) return;
    if (SceneAudioHandlerPtr current = std::exchange(self->sceneAudio_, nullptr)) current->Stop();
}

namespace {

void StopEach(const std::vector<AudioHandlerPtr>& handlers, int id, float fadeSpeed) {
    for (size_t i = 0, n = handlers.size(); i < n; ++i) {
        const AudioHandlerPtr handler = handlers[i];
        if (handler->audioId() == id && !handler->disposed()) handler->Stop(fadeSpeed);
    }
}

}  // namespace

void KesAudio::Stop(int audioId, float fadeSpeed) {
    if (KesAudio* self = live.Get()) StopEach(self->audios_, audioId, fadeSpeed);
}

void KesAudio::StopVoice(int voiceId, float fadeSpeed) {
    if (KesAudio* self = live.Get()) StopEach(self->voices_, voiceId, fadeSpeed);
}

void KesAudio::Stop() {
    KesAudio* self = live.Get();
    if (!self) return;
    // The list holds pointers because a list of vectors would copy both sets.
    for (const auto* set : {&self->audios_, &self->voices_})
        for (size_t i = 0, n = set->size(); i < n; ++i) {
            const AudioHandlerPtr handler = (*set)[i];
            if (!handler->disposed()) handler->Stop(false);
        }
    StopSceneAudio();
}

// The ambience is not in these sets and keeps its pitch.
void KesAudio::SetAllPitch(float pitch) {
    for (const auto* set : {&audios_, &voices_})
        for (size_t i = 0, n = set->size(); i < n; ++i)
            if (!(*set)[i]->disposed()) (*set)[i]->SetPitch(pitch);
}

void KesAudio::Update() {
    // Removal happens only here, which is why the index walks elsewhere can rely on a size that
    // does not shrink. Callers' shared pointers keep a swept handle object alive.
    std::erase_if(audios_, [](const AudioHandlerPtr& handler) { return handler->disposed(); });
    std::erase_if(voices_, [](const AudioHandlerPtr& handler) { return handler->disposed(); });
}

}  // namespace Kestrune::Audio

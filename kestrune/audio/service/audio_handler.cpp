/*
 * Carries a sound from pool request to release. When the instance arrives, OnLoaded prepares the
 * source, starts a timed stop or, for looping music, a fade-in, and then plays it through Started.
 * One slot, _playRoutine, holds the timed stop or the fade, so starting one cancels the other.
 * Both coroutines hold the handle weakly and do not keep it alive while they wait. OnDispose stops
 * the routine, releases the focus and restores the source's volume.
 */
#include "kestrune/audio/service/audio_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "kestrune/audio/settings/audio_settings.h"
#include "kestrune/core/base/kes_coroutine.h"

namespace Kestrune::Audio {

namespace {

Enumerator TimedStop(std::weak_ptr<AudioHandler> weak, double seconds) {
    co_yield Engine::WaitForSeconds{seconds};
    if (auto handler = weak.lock()) handler->Dispose();
}

// Rejects zero, negative, infinite and NaN speeds, with which a fade-out would not run down to
// silence in a sensible way.
bool UsableSpeed(float speed) { return std::isfinite(speed) && speed > 0; }

}  // namespace

// Fades run one step per frame in scaled game time; a fade-out disposes the handle at its end.
class AudioFade {
public:
    // Steps a private copy of the volume, starting from the source's current one. With an original
    // volume of 0.5, speed 1 and frames of 0.25 s, a fade-in sets 0.25, then 0.5, and ends on the
    // third step; a fade-out from 0.5 sets 0.25, then 0, and disposes on the third. The speed is
    // read once, so a later change to it does not affect a running fade.
    static Enumerator Run(std::weak_ptr<AudioHandler> weak, bool in) {
        float t = 0;
        float speed = 0;
        if (auto handler = weak.lock()) {
            if (const Engine::AudioSource* source = handler->_audio.Get()) t = source->volume();
            speed = handler->FadeSpeed();
        }
        while (true) {
            auto handler = weak.lock();
            if (!handler) co_return;
            Engine::AudioSource* source = handler->_audio.Get();
            if (in) {
                if (!source || t >= handler->_originalVolume) co_return;
                t += static_cast<float>(Engine::Time::deltaTime()) * speed;
            } else {
                if (!source || t <= 0) {
                    handler->Dispose();
                    co_return;
                }
                t -= static_cast<float>(Engine::Time::deltaTime()) * speed;
            }
            source->SetVolume(t);
            // The strong reference is dropped before suspending; kept across the yield, it would
            // hold the handle alive between frames.
            handler.reset();
            co_yield nullptr;
        }
    }
};

AudioHandler::AudioHandler(const AudioPlayRequest& r, std::string nameFormat)
    : PoolObjectContainer(r.audioId, std::move(nameFormat)),
      offset(r.offset),
      loop(r.loop),
      _focus(r.triggerFocus),
      _lifeTime(r.lifeTime),
      _pitch(r.pitch),
      _parent(r.parent),
      _onLoadCallback(r.onLoadCallback),
      _fadeSpeed(r.fadeSpeed) {}

std::weak_ptr<AudioHandler> AudioHandler::Weak() {
    return std::static_pointer_cast<AudioHandler>(shared_from_this());
}

void AudioHandler::Request() {
    try {
        Load(IDLE_LIFETIME);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Audio asset \"" + name() + "\" cannot be requested: " + e.what());
    }
}

bool AudioHandler::isPlaying() const {
    const Engine::AudioSource* source = _audio.Get();
    return source && source->isPlaying();
}

// A finite negative speed selects the default. Zero, infinite and NaN values pass through
// unchanged, so Stop can see them and dispose at once.
float AudioHandler::FadeSpeed() const {
    if (!(std::isfinite(_fadeSpeed) && _fadeSpeed < 0)) return _fadeSpeed;
    const AudioSettings* settings = AudioSettings::Instance();
    return settings ? settings->fadeSpeed() : AudioSettings::MUSIC_DEFAULT_FADE_SPEED;
}

bool AudioHandler::Prepare(Engine::AudioSource* source, Engine::AudioMixerGroup* group) {
    if (!source) {
        Engine::Debug::LogError("Audio asset \"" + name() + "\" has no audio source");
        Dispose();
        return false;
    }
    _audio = source;
    // Playback state is reset first, since a pooled source may come from an earlier use.
    source->Stop();
    Engine::Transform* t = source->transform();
    t->SetParent(_parent.Get(), true);
    t->SetLocalPosition(offset);
    source->SetPitch(_pitch);
    source->SetLoop(loop);
    source->SetTime(0);
    // The source's own mixer group wins over the one passed in. This precedes the focus step,
    // which derives its type from the group finally in place.
    if (!source->outputAudioMixerGroup()) source->SetOutputAudioMixerGroup(group);
    if (_focus) {
        _focusType = AudioSettings::FocusTypeOf(source->outputAudioMixerGroup());
        _focusEntered = true;
        AudioSettings::SetFoucs(_focusType, true);
    }
    // Recorded before callers change the volume, so that OnDispose can restore it. The lower bound
    // turns a volume of 0 into 0.01, which keeps a fade-in's goal above zero and lets 0 mean that
    // nothing was recorded.
    _originalVolume = std::clamp(source->volume(), 0.01f, 1.0f);
    return true;
}

void AudioHandler::ApplyVolumeGivenEarly() {
    if (_volumeGiven) _audio->SetVolume(_currentVolume);
}

void AudioHandler::StartTimedStop() {
    StopRoutine();
    _playRoutine = KesCoroutine::Start(TimedStop(Weak(), _length));
}

void AudioHandler::StartFade(bool in) {
    StopRoutine();
    _playRoutine = KesCoroutine::Start(AudioFade::Run(Weak(), in));
}

void AudioHandler::StopRoutine() {
    if (_playRoutine) std::exchange(_playRoutine, nullptr)->Stop();
}

// Needs a live source, so callers check disposed() first. The state is set before the callback
// runs, so the callback sees Playing unless the caller passed false.
void AudioHandler::Started(bool playing) {
    Engine::AudioSource* source = _audio.Get();
    source->gameObject()->SetActive(true);
    source->Play();
    if (playing) _state = AudioState::Playing;
    if (!_onLoadCallback) return;
    try {
        _onLoadCallback(std::static_pointer_cast<AudioHandler>(shared_from_this()));
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

void AudioHandler::OnLoaded(Engine::AudioSource* source) {
    if (!Prepare(source, AudioSettings::GetOutputGroup(key))) return;
    ApplyVolumeGivenEarly();
    const Engine::AudioClip* clip = source->clip();
    // A nonzero lifetime overrides the clip: with a 5 s clip, a lifetime of 2 gives 2 and a
    // lifetime of 0 gives 5. Without either, the length is 0.
    _length = _lifeTime != 0 ? _lifeTime : (clip ? clip->length() : 0.0f);
    StartTimedStop();
    if (disposed()) return;
    Started(true);
}

void AudioHandler::Stop(bool immediate) {
    if (disposed()) return;
    _state = AudioState::Stoping;
    // Cancels a pending timed stop, which could otherwise cut the fade-out short.
    StopRoutine();
    if (immediate || !_audio || !isPlaying() || !UsableSpeed(FadeSpeed()))
        Dispose();
    else
        StartFade(false);
}

void AudioHandler::Stop(float fadeSpeed) {
    if (disposed()) return;
    _fadeSpeed = fadeSpeed;
    // The call is virtual, so non-looping music still stops at once whatever speed is given.
    Stop(false);
}

void AudioHandler::SetVolume(float volume) {
    if (disposed() || loop) return;
    _currentVolume = volume;
    _volumeGiven = true;
    if (Engine::AudioSource* source = _audio.Get()) source->SetVolume(volume);
}

void AudioHandler::SetPitch(float pitch) {
    if (disposed()) return;
    _pitch = pitch;
    if (Engine::AudioSource* source = _audio.Get()) source->SetPitch(pitch);
}

void AudioHandler::OnDispose() {
    StopRoutine();
    if (_focusEntered) {
        // The flag is cleared before the release, and the type saved by Prepare is used, so each
        // focus entered is released once and for the same group type.
        _focusEntered = false;
        AudioSettings::SetFoucs(_focusType, false);
    }
    if (Engine::AudioSource* source = _audio.Get()) {
        source->Stop();
        // Zero means Prepare never recorded a volume; otherwise this removes the effect of fades
        // and SetVolume before the handle lets go of the source.
        if (_originalVolume != 0) source->SetVolume(_originalVolume);
    }
    _audio = nullptr;
}

void MusicAudioHandler::OnLoaded(Engine::AudioSource* source) {
    if (!Prepare(source, AudioSettings::GetOutputGroup(key))) return;
    const Engine::AudioClip* clip = source->clip();
    if (loop) {
        _length = clip ? clip->length() : 0.0f;
        // The fade reads its starting value from the source, so the volume must be 0 before
        // StartFade for the music to rise from silence.
        source->SetVolume(0);
        StartFade(true);
        if (!disposed()) Started(true);
        return;
    }
    _length = _lifeTime != 0 ? _lifeTime : (clip ? clip->length() : 0.0f);
    StartTimedStop();
    if (!disposed()) Started(true);
}

void MusicAudioHandler::Stop(bool immediate) {
    if (disposed()) return;
    // The loop flag is read at the time of the stop, not at the time of the request.
    if (!loop) immediate = true;
    AudioHandler::Stop(immediate);
}

void VoiceAudioHandler::OnLoaded(Engine::AudioSource* source) {
    if (!Prepare(source, AudioSettings::GetOutputGroup(std::string_view("Voice")))) return;
    ApplyVolumeGivenEarly();
    const Engine::AudioClip* clip = source->clip();
    _length = _lifeTime != 0 ? _lifeTime : (clip ? clip->length() : 0.0f);
    StartTimedStop();
    if (disposed()) return;
    // Passing false leaves the state untouched, so isPlaying(), which asks the source, is the way
    // to tell that a voice line is sounding.
    Started(false);
}

}  // namespace Kestrune::Audio

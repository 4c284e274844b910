#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Engine {

namespace {
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void AudioSource::SetClip(AudioClip* clip) {
    Stop();
    clip_ = clip;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(Finite(pitch, 1.0f), -3.0f, 3.0f); }

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = clip_.Get();
    time_ = c ? std::clamp(Finite(seconds, 0.0f), 0.0f, c->length()) : 0.0f;
}

void AudioSource::Play() { Begin(true); }

void AudioSource::Begin(bool checked) {
    if (checked && !isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    const AudioClip* c = clip_.Get();
    if (!c) {
        Stop();
        return;
    }
    time_ = pitch_ < 0 ? c->length() : 0.0f;
    playing_ = true;
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

float AudioSource::GetEffectiveVolume() const {
    if (mute_ || !isPlaying()) return 0.0f;
    const AudioMixerGroup* group = output_.Get();
    return volume_ * AudioListener::volume() * (group ? group->gain() : 1.0f);
}

void AudioSource::Advance(double seconds) {
    if (!isPlaying() || AudioListener::pause()) return;
    const AudioClip* c = clip_.Get();
    const float length = c ? c->length() : 0.0f;
    if (length <= 0) {
        Stop();
        return;
    }
    const float t = time_ + static_cast<float>(seconds * pitch_);
    if (t >= length || t < 0) {
        if (!loop_) {
            Stop();
            return;
        }
        time_ = std::fmod(t, length);
        if (time_ < 0) time_ += length;
        return;
    }
    time_ = t;
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Begin(false);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() { Advance(Time::deltaTime()); }

}  // namespace Engine

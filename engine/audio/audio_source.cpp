/*
 * Moves a play position through a clip once per frame and later adds the covered stretch to an
 * output buffer. Update calls Advance, which records where the stretch began, its signed length
 * and the frame number; MixInto works from that record alone, so it has to run after Advance in
 * the same frame. Enabled sources sit in one shared list, and each remembers its slot so that it
 * can be taken out without a search.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Engine {

namespace {
// std::clamp passes NaN through, so non-finite input has to be replaced before clamping.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void AudioSource::SetClip(AudioClip* clip) {
    Stop();
    clip_ = clip;
    // Forgets the old clip's stretch; otherwise MixInto could read the new clip at the old
    // positions in this frame.
    playedFrame_ = -1;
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

float AudioSource::GetEffectiveVolume() const { return isPlaying() ? OutputGain() : 0.0f; }

float AudioSource::OutputGain() const {
    if (mute_) return 0.0f;
    const AudioMixerGroup* group = output_.Get();
    return volume_ * AudioListener::volume() * (group ? group->gain() : 1.0f);
}

void AudioSource::MixInto(std::span<float> stereo) const {
    const AudioClip* c = clip_.Get();
    // Tests the frame number rather than isPlaying(), so a clip that ended during this frame still
    // gets its last stretch mixed.
    if (!c || playedFrame_ != Time::frameCount() || playedSeconds_ == 0) return;
    const float gain = OutputGain();
    if (gain <= 0) return;
    const size_t frames = stereo.size() / 2;
    const float* data = c->data().data();
    const size_t channels = static_cast<size_t>(c->channels());
    const size_t right = channels > 1 ? 1 : 0;
    const double samples = c->samples();
    // Clip samples per output frame; positions in clip samples.
    const double step = static_cast<double>(playedSeconds_) * c->frequency() / static_cast<double>(frames);
    // With a 48000 Hz clip, 0.02 s played and 960 output frames the step is 1; at pitch 2 the
    // stretch is 0.04 s and the step 2.
    double at = static_cast<double>(playedFrom_) * c->frequency();
    float* out = stereo.data();
    for (size_t i = 0; i < frames; ++i, at += step) {
        if (loop_) {
            while (at >= samples) at -= samples;
            while (at < 0) at += samples;
        } else if (at < 0 || at >= samples) {
            continue;
        }
        const float* frame = data + static_cast<size_t>(at) * channels;
        out[2 * i] += gain * frame[0];
        out[2 * i + 1] += gain * frame[right];
    }
}

void AudioSource::Advance(double seconds) {
    if (!isPlaying() || AudioListener::pause()) return;
    const AudioClip* c = clip_.Get();
    const float length = c ? c->length() : 0.0f;
    if (length <= 0) {
        Stop();
        return;
    }
    // Recorded before the end check, because Stop resets time_ but leaves this record for MixInto.
    playedFrom_ = time_;
    playedSeconds_ = static_cast<float>(seconds * pitch_);
    playedFrame_ = Time::frameCount();
    const float t = time_ + playedSeconds_;
    if (t >= length || t < 0) {
        if (!loop_) {
            Stop();
            return;
        }
        // fmod keeps the sign: for a 2 s clip, 4.5 gives 0.5, while -0.5 stays -0.5 and becomes
        // 1.5 below.
        time_ = std::fmod(t, length);
        if (time_ < 0) time_ += length;
        return;
    }
    time_ = t;
}

AudioSource::~AudioSource() { Unlist(); }

void AudioSource::Unlist() {
    if (enabledSlot_ < 0) return;
    // The last source fills the gap. If this source is the last, both writes hit its own slot and
    // the final line still leaves -1.
    AudioSource* last = enabled_.back();
    enabled_[static_cast<size_t>(enabledSlot_)] = last;
    last->enabledSlot_ = enabledSlot_;
    enabled_.pop_back();
    enabledSlot_ = -1;
}

void AudioSource::OnEnable() {
    if (enabledSlot_ < 0) {
        enabledSlot_ = static_cast<int>(enabled_.size());
        enabled_.push_back(this);
    }
    if (playOnAwake_) Begin(false);
}

void AudioSource::OnDisable() {
    Unlist();
    Stop();
}

void AudioSource::Update() { Advance(Time::deltaTime()); }

}  // namespace Engine

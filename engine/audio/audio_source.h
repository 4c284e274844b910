#pragma once
// AudioSource: plays a clip into a mixer group. Its play position advances each frame by the
// frame's game time times the pitch; it stops at the clip's end unless it loops (a negative
// pitch plays backwards from the end). Disabling it stops it; enabling it plays when
// playOnAwake is set. What it played during a frame is mixed by the listener (audio_listener.h).
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {

class TypeRegistry;

class AudioSource final : public Behaviour {
public:
    AudioClip* clip() const { return clip_.Get(); }
    void SetClip(AudioClip* clip);  // stops playback
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to -3..3
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    AudioMixerGroup* outputAudioMixerGroup() const { return output_.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { output_ = group; }

    // Play position in seconds, 0..clip length.
    float time() const { return time_; }
    void SetTime(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }
    // Plays from the start (from the end with a negative pitch). A source that is not active
    // and enabled logs a warning and does not play; without a clip nothing plays.
    void Play();
    void Stop();
    void Pause();
    void UnPause();

    // What the listener hears: 0 when muted or not playing, else volume x listener volume x
    // the output group's gain.
    float GetEffectiveVolume() const;

    // Moves the play position by `seconds` of game time (the frame does this in Update).
    void Advance(double seconds);

    // Gain of what the source sends to the listener: 0 when muted, else volume x listener
    // volume x the output group's gain.
    float OutputGain() const;
    // Adds what the source played in this frame's Advance, times OutputGain, to `stereo`
    // (interleaved left/right, `stereo.size() / 2` frames spread over the played stretch).
    // Mono clips feed both sides; nothing when the source did not advance this frame.
    void MixInto(std::span<float> stereo) const;
    // The sources that are active and enabled, in no order (main thread).
    static std::span<AudioSource* const> enabledSources() { return enabled_; }

    ~AudioSource() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend void RegisterAudioTypes(TypeRegistry& registry);
    void Begin(bool checked);
    void Unlist();

    Ref<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    Ref<AudioMixerGroup> output_;

    float time_ = 0;
    bool playing_ = false;
    bool paused_ = false;

    // The stretch of the clip played in the last Advance.
    float playedFrom_ = 0;
    float playedSeconds_ = 0;  // signed: a negative pitch plays backwards
    int playedFrame_ = -1;

    int enabledSlot_ = -1;
    static inline std::vector<AudioSource*> enabled_;
};

}  // namespace Engine

#pragma once
// AudioListener: the ears of the scene. Its volume scales everything that plays; pausing it
// holds every source's time. A listener's output is the mix of what the enabled sources played
// during the current (or last) frame: interleaved stereo at kOutputRate, one block lasting the
// frame's game time (silence while paused, at time scale 0 or for a disabled listener). The
// block is mixed when it is first read in a frame, so a frame nobody listens to costs nothing.
#include <span>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

class AudioListener final : public Behaviour {
public:
    static constexpr int kOutputRate = 48000;

    static float volume() { return volume_; }
    static void SetVolume(float volume);  // clamped to 0..1
    static bool pause() { return pause_; }
    static void SetPause(bool pause) { pause_ = pause; }

    // The frame's block (left, right, left, ...).
    std::span<const float> output();
    // Root mean square and peak of the frame's block over both channels; 0 for an empty block.
    float OutputRms();
    float OutputPeak();
    // Mixes `seconds` of output from what the sources played this frame.
    void Mix(double seconds);

protected:
    void Awake() override;

private:
    std::vector<float> output_;
    int mixedFrame_ = -1;

    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

}  // namespace Engine

#pragma once
// AudioListener: the ears of the scene. Its volume scales everything that plays; pausing it
// holds every source's time.
#include "engine/core/component.h"

namespace Engine {

class AudioListener final : public Behaviour {
public:
    static float volume() { return volume_; }
    static void SetVolume(float volume);  // clamped to 0..1
    static bool pause() { return pause_; }
    static void SetPause(bool pause) { pause_ = pause; }

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

}  // namespace Engine

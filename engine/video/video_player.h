#pragma once
// VideoPlayer: plays its clip in real time (unscaled) and raises loopPointReached once the clip's
// end is reached. Without a clip Play does nothing; a broken clip never ends.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/video/video_clip.h"

namespace Engine {

class TypeRegistry;

class VideoPlayer final : public Behaviour {
public:
    Ref<VideoClip> clip;
    bool playOnAwake = false;

    Event<VideoPlayer*> loopPointReached;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    // The clip's length; 0 without a clip.
    double length() const;

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    double time_ = 0;
};

void RegisterVideoTypes(TypeRegistry& registry);

}  // namespace Engine

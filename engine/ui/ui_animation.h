#pragma once
// UIAnimation: a timed animation of a UI object that raises animation events. It plays `length`
// seconds of game time (looping when `loop`), and each event whose time the play head passes
// in a frame is sent, in time order, to the components of the object that receive animation
// events (IAnimationEventReceiver), with the event's function name.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

struct AnimationEventData {
    float time = 0;
    std::string functionName;
};

struct IAnimationEventReceiver {
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

class UIAnimation : public Behaviour {
public:
    float length = 1;
    bool loop = false;
    bool playOnAwake = true;
    std::vector<AnimationEventData> events;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    // Moves the play head by `seconds`, raising the events passed (the per-frame step).
    void Advance(float seconds);

    void Start() override;
    void Update() override;

private:
    void Send(const std::string& functionName);
    // Raises the events with from < time <= to (from == 0 includes time 0).
    void Raise(float from, float to);

    float time_ = 0;
    bool playing_ = false;
};

}  // namespace Engine

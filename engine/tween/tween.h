#pragma once
// Tween: a timed change driven once per frame by the tween runner (game time, or unscaled time
// with SetUpdate(true)). A tween waits its delay, then plays its loops; a finished tween calls
// its on-complete handler and is killed. Kill stops it where it is (or at its end with
// complete = true). A tween linked to an engine object dies with that object.
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace Engine {

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetDelay(float seconds);  // negative and NaN count as 0
    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops);      // -1: without end; 0 and 1: once
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetLink(Object* object);
    Tween& OnComplete(std::function<void()> handler);

    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    // Ends the tween; with `complete` it first jumps to its end (a tween without end loops stops
    // at the end of the present loop) and calls its on-complete handler.
    void Kill(bool complete = false);

    bool IsActive() const { return alive_; }
    bool IsPlaying() const { return alive_ && !paused_; }
    bool unscaledTime() const { return unscaled_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    int completedLoops() const { return loop_; }
    Ease ease() const { return ease_; }
    // Seconds of one loop.
    virtual float Duration() const = 0;

    // Advances by `seconds` (the runner calls this each frame).
    void Step(double seconds);

protected:
    Tween() = default;
    // First step past the delay.
    virtual void Startup() {}
    // Shows the tween at `seconds` into the present loop (0..Duration()).
    virtual void Render(float seconds) = 0;
    // A new loop begins.
    virtual void LoopRestarted() {}
    bool started() const { return started_; }
    void Adopted() { owned_ = true; }

private:
    friend class Sequence;
    friend class TweenRunner;
    void Finish();
    bool LinkLost() const;

    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    bool unscaled_ = false;
    bool paused_ = false;
    bool alive_ = true;
    bool started_ = false;
    bool owned_ = false;  // driven by a sequence, not by the runner
    bool linked_ = false;
    Ref<Object> link_;
    double elapsed_ = 0;
    int loop_ = 0;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace Engine

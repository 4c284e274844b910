/*
 * Runs the clock of a tween: Step adds elapsed time, waits out the delay and turns the rest into
 * loop counts and positions for the derived Render. Startup runs once, before the first Render.
 * Derived code and handlers can kill the tween, so Step checks alive_ again between such calls.
 */
#include "engine/tween/tween.h"

#include <cmath>

namespace Engine {

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
}

Tween& Tween::SetLink(Object* object) {
    link_ = object;
    linked_ = true;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> handler) {
    onComplete_ = std::move(handler);
    return *this;
}

bool Tween::LinkLost() const {
    if (!linked_) return false;
    const Object* o = link_.Get();
    return !o || o->IsDestroyRequested();
}

void Tween::Kill(bool complete) {
    if (!alive_) return;
    // With the link lost, the tween ends without a last render or its handler.
    if (complete && !LinkLost()) {
        if (!started_) {
            started_ = true;
            Startup();
        }
        Render(Duration());
        Finish();
        return;
    }
    alive_ = false;
}

void Tween::Finish() {
    alive_ = false;
    if (onComplete_) {
        // alive_ is already false, so a Kill from inside the handler returns at once.
        auto handler = std::move(onComplete_);
        handler();
    }
}

void Tween::Step(double seconds) {
    if (!alive_ || paused_) return;
    if (LinkLost()) {
        alive_ = false;
        return;
    }
    auto self = shared_from_this();  // a handler may drop the last owner
    elapsed_ += seconds;
    if (elapsed_ < delay_) return;
    if (!started_) {
        started_ = true;
        Startup();
        if (!alive_) return;
    }
    const double position = elapsed_ - delay_;
    const double d = Duration();
    // Without a length there are no loops to count and the division below is avoided: one render,
    // then the end.
    if (d <= 0) {
        Render(0);
        if (alive_) Finish();
        return;
    }
    // With delay 1, duration 2 and three loops, 5.5 elapsed seconds finish two loops and render
    // 0.5 into the third.
    const double reached = std::floor(position / d);
    const double limit = loops_ < 0 ? reached : std::min<double>(reached, loops_);
    while (loop_ < limit && alive_) {  // finish each loop that was passed
        Render(static_cast<float>(d));
        ++loop_;
        if (!alive_) return;
        if (loops_ >= 0 && loop_ >= loops_) {
            Finish();
            return;
        }
        LoopRestarted();
    }
    if (alive_) Render(static_cast<float>(position - loop_ * d));
}

}  // namespace Engine

/*
 * Places tweens and callbacks on a timeline by start offset and plays them from a single position.
 * The sequence is stepped like other tweens, but its Render starts and renders the children
 * directly instead of stepping them, which is why their own loops have no effect.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

Sequence& Sequence::Append(TweenPtr tween) {
    if (!tween) throw std::invalid_argument("cannot append a null tween");
    if (tween.get() == this) throw std::invalid_argument("a sequence cannot contain itself");
    if (tween->owned_ || tween->started_) throw std::invalid_argument("the tween is already playing elsewhere");
    tween->Adopted();
    // Read once, so a later change of the child's delay does not move the items behind it.
    const float span = tween->delay() + tween->Duration();
    items_.push_back({std::move(tween), {}, duration_});
    duration_ += span;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) duration_ += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    items_.push_back({nullptr, std::move(callback), duration_});
    return *this;
}

void Sequence::Render(float seconds) {
    const float previous = last_;
    last_ = seconds;
    for (Item& item : items_) {
        if (item.tween) {
            Tween& child = *item.tween;
            if (!child.alive_) continue;
            const float local = seconds - item.at - child.delay();
            if (local < 0) continue;
            if (!child.started_) {
                child.started_ = true;
                child.Startup();
            }
            child.Render(std::min(local, child.Duration()));
        } else if (item.callback && previous < item.at && item.at <= seconds) {
            // Runs when the position first reaches the item in a pass. last_ starts at -1, so a
            // callback at 0 runs as well.
            item.callback();
            // The callback may have killed this sequence.
            if (!IsActive()) return;
        }
    }
}

}  // namespace Engine

#pragma once
// Sequence: tweens and callbacks laid end to end on one timeline. A tween in a sequence plays
// once (its own loops are not used) after its own delay; the sequence's loops repeat the whole
// timeline, and each pass calls its callbacks again.
#include <functional>
#include <vector>

#include "engine/tween/tween.h"

namespace Engine {

class Sequence final : public Tween {
public:
    Sequence() = default;

    // Throws std::invalid_argument for a null tween, a tween already in use by the runner or
    // by a sequence, or this sequence.
    Sequence& Append(TweenPtr tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

    float Duration() const override { return duration_; }

protected:
    void Render(float seconds) override;
    void LoopRestarted() override { last_ = -1; }

private:
    struct Item {
        TweenPtr tween;
        std::function<void()> callback;
        float at = 0;
    };
    std::vector<Item> items_;
    float duration_ = 0;
    float last_ = -1;  // position of the previous render in this loop
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace Engine

#pragma once
// Tweener<T>: moves a value read by a getter and written by a setter from its value at start-up
// to an end value (float, Vector3, Color).
#include <cmath>
#include <functional>

#include "engine/tween/tween.h"

namespace Engine {

template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Tweener(Getter getter, Setter setter, T end, float duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), duration_(Sanitize(duration)) {}

    float Duration() const override { return duration_; }
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }
    // New start and end values and duration for a tween that may be running.
    void ChangeValues(T start, T end, float duration) {
        start_ = start;
        end_ = end;
        duration_ = Sanitize(duration);
        fixedStart_ = true;
    }

protected:
    void Startup() override {
        if (!fixedStart_) start_ = getter_();
    }
    void Render(float seconds) override {
        const float t = duration_ > 0 ? seconds / duration_ : 1.0f;
        const float e = Evaluate(ease(), t);
        setter_(start_ + (end_ - start_) * e);
    }

private:
    static float Sanitize(float d) { return std::isfinite(d) && d > 0 ? d : 0; }

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    float duration_;
    bool fixedStart_ = false;
};

}  // namespace Engine

#include "engine/math/gradient.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {

// The keys around `t`: the latest at or before it and the earliest at or after it (either may be
// missing at the ends). Works on unsorted keys; ties keep the first key listed.
template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Get get) {
    if (keys.empty()) return none;
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& k : keys) {
        if (k.time <= t && (!before || k.time > before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    if (mode == GradientMode::Fixed) return get(after ? *after : *before);
    if (!before) return get(*after);
    if (!after) return get(*before);
    const float span = after->time - before->time;
    if (span <= 0) return get(*before);
    const float f = (t - before->time) / span;
    return get(*before) + (get(*after) - get(*before)) * f;
}

}  // namespace

Gradient::Gradient() : colorKeys{{Color::white, 0}, {Color::white, 1}}, alphaKeys{{1, 0}, {1, 1}} {}

Gradient::Gradient(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a, GradientMode m)
    : colorKeys(std::move(c)), alphaKeys(std::move(a)), mode(m) {}

Color Gradient::Evaluate(float time) const {
    const float t = std::isnan(time) ? 0.0f : Mathf::Clamp01(time);
    struct Rgb {
        float r, g, b;
        Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
        Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
        Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    };
    const Rgb rgb = EvaluateKeys(colorKeys, t, mode, Rgb{1, 1, 1}, [](const GradientColorKey& k) {
        return Rgb{k.color.r, k.color.g, k.color.b};
    });
    const float alpha =
        EvaluateKeys(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace Engine

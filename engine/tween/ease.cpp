/*
 * Maps tween progress to eased progress with one closed formula per curve. Input is not clamped,
 * so a t outside 0..1 goes straight into the formula.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

float Evaluate(Ease ease, float t) {
    constexpr float halfPi = std::numbers::pi_v<float> / 2;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * halfPi);
        case Ease::OutSine: return std::sin(t * halfPi);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The halves meet at t = 0.5, where both formulas give 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    }
    // A value outside the enum acts as Linear.
    return t;
}

}  // namespace Engine

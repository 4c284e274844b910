#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 -> 0, 1 -> 1).
namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
};

float Evaluate(Ease ease, float t);

}  // namespace Engine

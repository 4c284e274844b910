#pragma once
// Gradient: a colour over time 0..1 from colour keys and alpha keys, evaluated separately and
// combined. Blend interpolates linearly between the neighbouring keys; Fixed takes the first key
// at or after the time. Before the first key and after the last one the end key holds; a
// gradient without keys of a kind gives white (colour) or 1 (alpha). Keys need not be sorted.
#include <vector>

#include "engine/math/color.h"

namespace Engine {

struct GradientColorKey {
    Color color = Color::white;  // alpha ignored
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend = 0, Fixed = 1 };

class Gradient {
public:
    // White at 0 and 1, alpha 1 at 0 and 1.
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Time clamped to 0..1.
    Color Evaluate(float time) const;

    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;
};

}  // namespace Engine

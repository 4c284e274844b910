#pragma once
// MinMaxCurve: a value of a particle system's main module given as a constant, a curve, two
// curves or two constants; the two-value forms pick between their bounds by a random factor.
#include "engine/math/animation_curve.h"

namespace Engine {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

struct MinMaxCurve {
    MinMaxCurve() = default;
    explicit MinMaxCurve(float value) : constant(value) {}
    MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}

    // The value at `time` (0..1 over the system's duration) for a random factor `lerp` (0..1).
    float Evaluate(float time, float lerp) const;

    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0;  // Constant mode
    float constantMin = 0;  // TwoConstants mode
    float constantMax = 0;
    float curveMultiplier = 1;  // scales Curve and TwoCurves
    AnimationCurve curveMin;    // TwoCurves: the lower curve
    AnimationCurve curve;       // Curve, and the upper curve of TwoCurves
};

}  // namespace Engine

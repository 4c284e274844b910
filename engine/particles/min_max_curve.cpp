/*
 * Reduces the active mode's constants or curves to one number, with lerp 0 giving the lower bound
 * and 1 the upper.
 */
#include "engine/particles/min_max_curve.h"

namespace Engine {

float MinMaxCurve::Evaluate(float time, float lerp) const {
    switch (mode) {
        case ParticleSystemCurveMode::Constant: return constant;
        case ParticleSystemCurveMode::Curve: return curve.Evaluate(time) * curveMultiplier;
        case ParticleSystemCurveMode::TwoCurves: {
            const float lo = curveMin.Evaluate(time);
            // Blends before scaling: curve values 2 and 6 with lerp 0.25 and multiplier 10 give
            // 30.
            return (lo + (curve.Evaluate(time) - lo) * lerp) * curveMultiplier;
        }
        case ParticleSystemCurveMode::TwoConstants: return constantMin + (constantMax - constantMin) * lerp;
    }
    return 0;
}

}  // namespace Engine

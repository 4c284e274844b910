/*
 * Evaluates quadratic and cubic curves directly from their Bernstein weights, with derivatives
 * taken per unit of t, not normalised; no state is kept.
 */
#include "kestrune/core/algorithm/bezier.h"

#include "engine/math/mathf.h"

namespace Kestrune::Algorithm {

using Engine::Mathf;
using Engine::Vector3;

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    // Outside 0..1 this extrapolates linearly, while GetPoint holds the end point.
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    // The weights sum to 1: t = 0.5 gives 0.125, 0.375, 0.375, 0.125.
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    // At t = 0 only 3 * (p1 - p0) remains, so coinciding p0 and p1 give a zero vector.
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

}  // namespace Kestrune::Algorithm

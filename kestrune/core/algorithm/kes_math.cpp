/*
 * Stateless helpers for headings in degrees and x/z vectors; the projection and parallel tests
 * build on the dot product and magnitudes.
 */
#include "kestrune/core/algorithm/kes_math.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace Kestrune {

float KesMath::NearestRotation(float startRotation, float endRotation) {
    // fmod keeps the difference's sign, so both corrections are needed: 350 to 10 gives -340, then
    // 20, returning 370.
    float d = std::fmod(endRotation - startRotation, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return startRotation + d;
}

float KesMath::DirectionToRotation(float deltaX, float deltaZ) {
    // Results span -90 to 270, not 0 to 360.
    return 90.0f - std::atan2(deltaZ, deltaX) * 57.295776f;
}

float KesMath::Dot(float ax, float az, float bx, float bz) {
    return ax * bx + az * bz;
}

float KesMath::Cross(float ax, float az, float bx, float bz) {
    return ax * bz - az * bx;
}

float KesMath::Projection(float ax, float az, float bx, float bz) {
    return Dot(ax, az, bx, bz) / Magnitude(bx, bz);
}

float KesMath::Magnitude(float x, float z) {
    return std::sqrt(x * x + z * z);
}

float KesMath::SqrMagnitude(float x, float z) {
    return x * x + z * z;
}

bool KesMath::Parallel(float ax, float az, float bx, float bz) {
    float p = SqrMagnitude(ax, az) * SqrMagnitude(bx, bz);
    float dot = Dot(ax, az, bx, bz);
    float q = dot * dot;
    // p - q is the squared cross product, so 1e-6 admits about 0.06 degrees; the floor lets zero
    // vectors pass the strict comparison.
    float tolerance = std::fmax(1e-6f * std::fmax(std::fabs(q), std::fabs(p)), 8.0f * Engine::Mathf::Epsilon);
    return std::fabs(p - q) < tolerance;
}

}  // namespace Kestrune

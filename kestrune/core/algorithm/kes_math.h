#pragma once

namespace Kestrune {

// Angle (degrees) and ground-plane helpers; directions are (deltaX, deltaZ) with y up.
struct KesMath {
    // start + d, where d is end - start brought into [-180, 180]; differs from end by a multiple of 360.
    static float NearestRotation(float startRotation, float endRotation);
    // Heading of a direction: +z gives 0, +x gives 90.
    static float DirectionToRotation(float deltaX, float deltaZ);
    static float Dot(float firstDeltaX, float firstDeltaZ, float secondDeltaX, float secondDeltaZ);
    static float Cross(float firstDeltaX, float firstDeltaZ, float secondDeltaX, float secondDeltaZ);
    // Dot(first, second) / |second|; not guarded against a zero second vector.
    static float Projection(float firstDeltaX, float firstDeltaZ, float secondDeltaX, float secondDeltaZ);
    static float Magnitude(float deltaX, float deltaZ);
    static float SqrMagnitude(float deltaX, float deltaZ);
    // Parallel or opposite within a relative tolerance of 1e-6; a zero vector is parallel to all.
    static bool Parallel(float firstDeltaX, float firstDeltaZ, float secondDeltaX, float secondDeltaZ);
};

}  // namespace Kestrune

/*
 * Compares vectors component by component within an absolute tolerance, and rotations by the angle
 * between them in degrees, so a test need not care which sign a quaternion has.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

inline void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Same rotation (q and -q are equal).
inline void ExpectSameRotation(Quaternion expected, Quaternion actual, float degrees = 0.01f) {
    EXPECT_LE(Quaternion::Angle(expected, actual), degrees);
}

}  // namespace Engine

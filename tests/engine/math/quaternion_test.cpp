/*
 * Fixes the rotation conventions that other code depends on: angles in degrees, positive yaw
 * turning forward to the right, positive pitch looking down, and roll applied before pitch before
 * yaw. Most checks rotate a known vector or measure the angle between two rotations instead of
 * comparing quaternion components, because q and -q mean the same rotation. Exact equality is kept
 * for degenerate input, where a defined fallback such as identity is expected. Tables of cases
 * drive the larger tests, with a trace naming the failing row.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_test_util.h"

namespace Engine {
namespace {

struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionTest, EulerRotatesInEngineConvention) {
    // Single-axis rows fix the sign of each angle. Rows with two angles fix the order: with {90,
    // 90, 0}, up is first pitched to forward and then yawed to right, while the reverse order
    // would leave it at forward.
    const EulerCase cases[] = {
        {{0, 0, 0}, Vector3::forward, Vector3::forward},
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw 90 faces +x
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},  // pitch 90 looks down
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 0, 90}, Vector3::right, Vector3::up},  // roll
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::right, Vector3::up},  // roll first, then yaw
        {{90, 90, 0}, Vector3::up, Vector3::right},  // pitch first, then yaw
        {{0, 45, 0}, Vector3::forward, Vector3(0.70710678f, 0, 0.70710678f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(c.expected, Quaternion::Euler(c.euler) * c.input);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    // Inputs stay off pitch 90 and 270, where the angles are no longer unique; 89 and 271 come
    // within one degree of them.
    const Vector3 cases[] = {{0, 0, 0},      {10, 20, 30}, {0, 270, 0}, {350, 45, 10},
                             {30, 200, 300}, {89, 10, 0},  {271, 0, 5}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        // Compares rotations, not angles, since different angle triples can describe the same
        // rotation.
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(back));
        for (int i = 0; i < 3; ++i) {
            // Each angle must land in [0, 360), so a negative one has to be wrapped up and 360
            // itself has to become 0.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    ExpectNear({10, 20, 30}, Quaternion::Euler(10, 20, 30).eulerAngles(), 1e-3f);
    // A yaw of -90 is reported as 270.
    ExpectNear({0, 270, 0}, Quaternion::Euler(0, -90, 0).eulerAngles(), 1e-3f);
}

TEST(QuaternionTest, EulerAnglesAtGimbalLockKeepRotation) {
    for (float pitch : {90.0f, -90.0f}) {
        // At pitch 90 or -90, yaw and roll turn about the same axis, so the split between 30 and
        // 20 cannot be recovered. Only the combined rotation has to survive, within a wider 0.1
        // degrees.
        Quaternion q = Quaternion::Euler(pitch, 30, 20);
        ExpectSameRotation(q, Quaternion::Euler(q.eulerAngles()), 0.1f);
    }
}

struct LookCase {
    Vector3 forward;
    Vector3 expectedEuler;
};

TEST(QuaternionTest, LookRotationFacesForward) {
    // The direction (0, -1, 1) points equally down and ahead, which is a pitch of +45 because
    // positive pitch looks down.
    const LookCase cases[] = {
        {Vector3::forward, {0, 0, 0}}, {Vector3::right, {0, 90, 0}}, {Vector3::back, {0, 180, 0}},
        {Vector3::left, {0, 270, 0}},  {{1, 0, 1}, {0, 45, 0}},      {{0, -1, 1}, {45, 0, 0}},
        {{5, 0, 0}, {0, 90, 0}},  // length does not matter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        Quaternion q = Quaternion::LookRotation(c.forward);
        ExpectSameRotation(Quaternion::Euler(c.expectedEuler), q);
        // The rotated vector has unit length, so the requested direction is normalized before
        // comparing; (5, 0, 0) is expected as (1, 0, 0).
        ExpectNear(c.forward.normalized(), q * Vector3::forward);
    }
}

TEST(QuaternionTest, LookRotationEdgeCases) {
    // A zero vector has no direction to face, and the result is exactly identity.
    EXPECT_EQ(Quaternion::identity, Quaternion::LookRotation(Vector3::zero));
    // Forward parallel to up still faces forward.
    ExpectNear(Vector3::up, Quaternion::LookRotation(Vector3::up) * Vector3::forward);
    // Custom up keeps the up vector in the forward/up plane.
    Quaternion q = Quaternion::LookRotation(Vector3::forward, Vector3::right);
    // Right is already perpendicular to forward, so the rotated up vector must match it exactly
    // and not just lean towards it.
    ExpectNear(Vector3::right, q * Vector3::up);
}

TEST(QuaternionTest, AngleAxisAndFromTo) {
    ExpectNear(Vector3::right, Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward);
    // An axis of length 3 gives the same turn as a unit axis; only its direction counts.
    ExpectNear(Vector3::right, Quaternion::AngleAxis(90, {0, 3, 0}) * Vector3::forward);
    EXPECT_EQ(Quaternion::identity, Quaternion::AngleAxis(90, Vector3::zero));

    // Opposite vectors have no unique rotation axis, as their cross product is zero. The check
    // therefore looks only at where the vector ends up, not at which axis was used.
    const std::pair<Vector3, Vector3> pairs[] = {{Vector3::forward, Vector3::right},
                                                 {Vector3::up, {1, 1, 0}},
                                                 {Vector3::forward, Vector3::back},
                                                 {Vector3::right, Vector3::left},
                                                 {Vector3::up, Vector3::up}};
    // Each start vector has unit length and rotation keeps length, so the target is normalized:
    // (1, 1, 0) becomes about (0.707, 0.707, 0).
    for (auto [from, to] : pairs) ExpectNear(to.normalized(), Quaternion::FromToRotation(from, to) * from);
    EXPECT_EQ(Quaternion::identity, Quaternion::FromToRotation(Vector3::zero, Vector3::up));
}

TEST(QuaternionTest, SlerpEdgeCases) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(a, b, 0.5f));
    ExpectSameRotation(a, Quaternion::Slerp(a, b, -1.0f));  // t clamped
    ExpectSameRotation(b, Quaternion::Slerp(a, b, 2.0f));
    // Without clamping, t 1.5 carries on past the 90 degree end to 135.
    ExpectSameRotation(Quaternion::Euler(0, 135, 0), Quaternion::SlerpUnclamped(a, b, 1.5f));
    ExpectSameRotation(a, Quaternion::Slerp(a, a, 0.3f));
    // Takes the short way when the quaternions lie in opposite hemispheres.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(a, negB, 0.5f));
    // 350 to 10 degrees passes through 0.
    ExpectSameRotation(Quaternion::Euler(0, 0, 0),
                       Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f));
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Lerp(a, b, 0.5f), 0.5f);
}

TEST(QuaternionTest, RotateTowardsEdgeCases) {
    Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Euler(0, 30, 0), Quaternion::RotateTowards(from, to, 30));
    ExpectSameRotation(to, Quaternion::RotateTowards(from, to, 200));  // no overshoot
    ExpectSameRotation(from, Quaternion::RotateTowards(from, to, 0));
    // With no angle left to cover, the target must come back exactly, without a division by that
    // zero angle spoiling it.
    EXPECT_EQ(to, Quaternion::RotateTowards(to, to, 10));
    EXPECT_NEAR(90.0f, Quaternion::Angle(from, to), 1e-3f);
    EXPECT_EQ(0.0f, Quaternion::Angle(to, to));
}

TEST(QuaternionTest, InverseAndComposition) {
    Quaternion q = Quaternion::Euler(10, 70, -20);
    ExpectSameRotation(Quaternion::identity, q * Quaternion::Inverse(q));
    Vector3 v(1, 2, 3);
    ExpectNear(v, Quaternion::Inverse(q) * (q * v));
    // Composition applies the right operand first.
    ExpectNear(Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(90, 0, 0) * v),
               (Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)) * v);
    EXPECT_NEAR(1.0f, Quaternion::Dot(q, q), 1e-5f);
}

}  // namespace
}  // namespace Engine

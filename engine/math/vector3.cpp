/*
 * Geometry routines on 3D vectors that need square roots, trigonometry or rotation. They take
 * copies and return new values, except that SmoothDamp also updates the velocity its caller passes
 * in. Most length tests compare squared values, and degenerate inputs branch off before the
 * division they would break. The routines build on one another: RotateTowards uses SlerpUnclamped
 * for direction, and that falls back on LerpUnclamped where an arc has no usable direction.
 */
#include "engine/math/vector3.h"

#include <algorithm>

#include "engine/math/quaternion.h"

namespace Engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // The zero test prevents 0/0 below. A negative delta skips the arrival test, since its square
    // would look like a positive reach, and moves away from target: from 0 towards 10 on x, 3
    // gives 3 and -3 gives -3.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return zero;
    // Dividing by the squared length lets onNormal have any length: (2,3,0) on (4,0,0) gives 8/16
    // = 0.5, so (2,0,0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

// The normal must have unit length, as nothing here divides by it: (1,-1,0) against (0,1,0) gives
// (1,1,0).
Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

// Just the sign of the dot product counts, so axis needs no unit length. From forward to right
// about up is +90, the reverse -90.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float lenA = a.magnitude(), lenB = b.magnitude();
    if (lenA < 1e-6f || lenB < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 ua = a / lenA, ub = b / lenB;
    float length = lenA + (lenB - lenA) * t;
    float dot = Mathf::Clamp(Dot(ua, ub), -1.0f, 1.0f);
    // Nearly parallel directions have a cross product too small for a reliable axis, so a
    // renormalized straight blend stands in for the arc.
    if (dot > 0.9999f) return LerpUnclamped(ua, ub, t).normalized() * length;
    Vector3 axis = Cross(ua, ub);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: turn about any axis perpendicular to a.
        axis = Cross(ua, std::fabs(ua.x) < 0.9f ? right : up);
    }
    float angle = std::acos(dot) * Mathf::Rad2Deg * t;
    return (Quaternion::AngleAxis(angle, axis) * ua) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lenC = current.magnitude(), lenT = target.magnitude();
    if (lenC < 1e-6f || lenT < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = std::acos(Mathf::Clamp(Dot(current / lenC, target / lenT), -1.0f, 1.0f));
    float length = Mathf::MoveTowards(lenC, lenT, maxMagnitudeDelta);
    // Converts the angle limit into a fraction of the arc: 0.25 of a 1 radian gap gives t = 0.25.
    // The cap at 1 stops it passing target, and a zero angle avoids the division.
    float t = angle > 0.0f ? std::min(1.0f, maxRadiansDelta / angle) : 1.0f;
    Vector3 dir = SlerpUnclamped(current / lenC, target / lenT, t).normalized();
    return dir * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of e^-x for the spring's decay. With smoothTime 0.5 and deltaTime
    // 0.25, omega is 4, x is 1 and the result is about 0.368.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Limiting the offset limits the speed. The target is then moved to match, which is why
    // originalTo was saved first.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    // A positive product means the step went past the real target, so it lands there and drops its
    // velocity to avoid oscillating.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = zero;
    }
    return output;
}

}  // namespace Engine

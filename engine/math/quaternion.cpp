/*
 * Builds, converts, blends and applies rotations stored as quaternions. Euler and AngleAxis are
 * built from AxisRotation, while eulerAngles and LookRotation go through glm matrices. Blending
 * ends in SlerpUnclamped or LerpUnclamped, which both take the shorter way round, and
 * RotateTowards turns a step in degrees into a blend factor. A zero quaternion, axis or direction
 * gives identity instead of a division by zero.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/glm_convert.h"

namespace Engine {

using MathDetail::FromGlm;
using MathDetail::ToGlm;

namespace {

// fmod keeps the sign, so -90 needs 360 added to become 270. For a tiny negative value that sum
// can round to exactly 360, which the last test turns into 0.
float WrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r >= 360.0f ? 0.0f : r;
}

Quaternion AxisRotation(float degrees, float ax, float ay, float az) {
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}

// Crossing with up when v lies near the x axis keeps the product well away from zero. Expects a
// unit v.
Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 axis = Vector3::Cross(v, std::fabs(v.x) < 0.9f ? Vector3::right : Vector3::up);
    return axis.normalized();
}

}  // namespace

// Expands q * v * inverse(q), for a unit q, into two cross products. For 90 degrees about z and v
// = (1, 0, 0), the three terms are (1, 0, 0), (0, 1, 0) and (-1, 0, 0), which sum to (0, 1, 0).
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u(q.x, q.y, q.z);
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < Mathf::Epsilon) return identity;
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    glm::mat3 m = glm::mat3_cast(ToGlm(normalized()));
    // m[column][row]; rotation = Ry * Rx * Rz.
    float m12 = m[2][1];
    float ex, ey, ez;
    // m12 is minus the sine of the pitch. Near 1 or -1 yaw and roll turn about the same axis, and
    // the general formulas would take atan2 of values close to zero.
    if (m12 < 0.999999f && m12 > -0.999999f) {
        ex = std::asin(-m12);
        ey = std::atan2(m[2][0], m[2][2]);
        ez = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the roll folds into the yaw.
        ex = m12 <= -0.999999f ? Mathf::PI / 2.0f : -Mathf::PI / 2.0f;
        ey = std::atan2(-m[0][2], m[0][0]);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    // q and -q are the same rotation; choosing w >= 0 keeps the angle in 0..180.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    float halfAngle = std::acos(std::clamp(q.w, -1.0f, 1.0f));
    angle = 2.0f * halfAngle * Mathf::Rad2Deg;
    float s = std::sin(halfAngle);
    axis = s > 1e-6f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::right;
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AxisRotation(y, 0, 1, 0) * AxisRotation(x, 1, 0, 0) * AxisRotation(z, 0, 0, 1);
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity;
    return AxisRotation(angle, n.x, n.y, n.z);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(up, f);
    // An up that is zero or parallel to forward gives no sideways direction, so the shortest turn
    // from Vector3::forward is used.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    glm::mat3 basis(ToGlm(r), ToGlm(u), ToGlm(f));
    return FromGlm(glm::quat_cast(basis)).normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - 1e-6f) return identity;
    if (dot <= -1.0f + 1e-6f) {
        Vector3 axis = AnyPerpendicular(a);
        // Opposite directions need a half turn, so w is cos(90 degrees) = 0.
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product with 1 + dot is a multiple of the half-angle quaternion, so normalizing
    // finishes it: (1, 0, 0) to (0, 1, 0) gives (0, 0, 1, 1), a turn of 90 degrees about z.
    return Quaternion(c.x, c.y, c.z, 1.0f + dot).normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) is too small to divide by, and the linear blend is
    // very close.
    if (cosTheta > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(std::min(cosTheta, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees between them and a limit of 30, t is 1/3. The cap stops the turn at the
    // target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which lets RotateTowards finish
    // exactly on its target.
    return dot > 0.999999f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < Mathf::Epsilon) return identity;
    // Dividing by the squared length makes the result correct for non-unit quaternions too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

}  // namespace Engine

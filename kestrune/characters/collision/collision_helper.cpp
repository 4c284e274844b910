/*
 * Decides whether a target, seen as an upright cylinder, is touched by an attack shaped as a ring,
 * rectangle or sector. The three range checks first compare vertical spans with AABBCheck and give
 * up if they miss. They then work mainly on the ground plane, using distances and angles for the
 * inside of the shape and CheckLineInCircle for straight edges. The functions keep no state, so
 * they can be called in any order.
 */
#include "kestrune/characters/collision/collision_helper.h"

#include <algorithm>
#include <cmath>

namespace Kestrune::CollisionDetection {
namespace {

using Engine::Vector2;
using Engine::Vector3;

constexpr float kDegToRad = 0.017453292f;
constexpr float kNearZero = 0.00001f;

// Very short vectors give zero, which avoids dividing by a length near 0.
Vector3 NormalizedOrZero(Vector3 v) {
    const float length = v.magnitude();
    return length > kNearZero ? v / length : Vector3::zero;
}

// Signed angle in degrees from +x to `direction` about the world up axis; 0 for a (nearly) zero
// direction.
float HeadingFromX(Vector3 direction) {
    const Vector3 x{1, 0, 0};
    const float length = direction.magnitude();
    if (length < kNearZero) return 0;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
    const float cosine = std::clamp(Vector3::Dot(x, direction) / length, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * (180.0f / 3.14159265358979f);
    // The y of this cross product equals -direction.z, so a direction of +z gives -90 and -z gives
    // 90.
    const float upOfCross = Vector3::Cross(x, direction).y;
    return upOfCross < 0 ? -angle : angle;
}

}  // namespace

bool CollisionHelper::AABBCheck(Vector3 fromA, float heightA, Vector3 fromB, float heightB, float tolerance) {
    const float low = fromA.y - tolerance, high = fromA.y + heightA + tolerance;
    const float bottom = fromB.y, top = fromB.y + heightB;
    // Three cases: the bottom of B lies in A's widened span, its top does, or B covers the span
    // entirely. With A from 0 to 2 and a tolerance of 0.5, a B starting at 2.5 counts, but one
    // ending at -0.5 does not.
    return (bottom > low && bottom <= high) || (top > low && top <= high) || (bottom <= low && top > high);
}

float CollisionHelper::GetDistanceWithoutY(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Solves for the points t along the segment where it meets the circle and accepts one strictly
// between 0 and 1. From (-2,0) to (2,0) with radius 1 at the origin, a is 16, b is -16, c is 3,
// the discriminant is 64 and t1 is 0.75. A tangent, a zero-length segment and a segment wholly
// inside the circle give false.
bool CollisionHelper::CheckLineInCircle(Vector2 centre, float radius, Vector2 start, Vector2 end) {
    const float px = start.x - centre.x, py = start.y - centre.y;
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float a = dx * dx + dy * dy;
    const float b = 2 * (px * dx + py * dy);
    const float c = px * px + py * py - radius * radius;
    const float discriminant = b * b - 4 * a * c;
    if (!(discriminant > 0) || a <= 0) return false;
    const float s = std::sqrt(discriminant);
    const float t1 = (s - b) / (2 * a);
    if (t1 > 0 && t1 < 1) return true;
    const float t2 = (-b - s) / (2 * a);
    return t2 > 0 && t2 < 1;
}

bool CollisionHelper::CheckLineInCircle(Vector3 centre, float radius, Vector3 start, Vector3 end) {
    return CheckLineInCircle(Vector2{centre.x, centre.z}, radius, Vector2{start.x, start.z},
                             Vector2{end.x, end.z});
}

float CollisionHelper::getRadian(Vector3 u, Vector3 v) {
    const float lengths = u.magnitude() * v.magnitude();
    // The limit is squared because it is compared with a product of two lengths. A zero vector
    // yields angle 0.
    if (!(lengths > kNearZero * kNearZero)) return 0;
    return std::acos(std::clamp(Vector3::Dot(u, v) / lengths, -1.0f, 1.0f));
}

Vector3 CollisionHelper::GetForwardDirection(Vector3 destination, Vector3 start) {
    return NormalizedOrZero(destination - start);
}

bool CollisionHelper::CheckCircleRange(Vector3 attackerPos, Vector3 targetPos, float attackerHeight,
                                       float colliderHeight, float colliderRadius, float minDistance,
                                       float maxDistance) {
    if (!AABBCheck(attackerPos, attackerHeight, targetPos, colliderHeight, DefaultHeightTolerance))
        return false;
    // Measures to the target's near rim, and 0 once the rim reaches the attacker. At distance 5
    // with radius 1 the value is 4, which a range of 2 to 4 still includes.
    const float edge = std::max(GetDistanceWithoutY(attackerPos, targetPos) - colliderRadius, 0.0f);
    return minDistance <= edge && edge <= maxDistance;
}

bool CollisionHelper::CheckRectangleRange(Vector3 attackerForward, Vector3 attackerRight, Vector3 attackerUp,
                                          Vector3 attackerPos, Vector3 targetPos, float attackerHeight,
                                          float colliderHeight, float colliderRadius, float width,
                                          float length) {
    if (!AABBCheck(attackerPos, attackerHeight, targetPos, colliderHeight, DefaultHeightTolerance))
        return false;
    const Vector3 v = targetPos - attackerPos;
    // Distance ahead and to the side, given unit-length axes. With length 6 and width 2, a centre
    // 5 ahead and 1 aside is inside.
    const float f = Vector3::Dot(attackerForward, v), s = Vector3::Dot(attackerRight, v);
    if (f > 0 && f <= length && std::fabs(s) <= width / 2) return true;

    const Vector3 forward = NormalizedOrZero(attackerForward), right = NormalizedOrZero(attackerRight);
    // Corners run front right, front left, back left, back right, so neighbouring pairs form the
    // four sides tested below.
    const Vector3 p1 = attackerPos + forward * length + right * (width / 2);
    const Vector3 p2 = attackerPos + forward * length - right * (width / 2);
    const Vector3 p3 = attackerPos - right * (width / 2);
    const Vector3 p4 = attackerPos + right * (width / 2);
    if (CheckLineInCircle(targetPos, colliderRadius, p1, p2) ||
        CheckLineInCircle(targetPos, colliderRadius, p2, p3) ||
        CheckLineInCircle(targetPos, colliderRadius, p3, p4) ||
        CheckLineInCircle(targetPos, colliderRadius, p4, p1))
        return true;
    // Catches a target whose radius reaches the attacker's position, including one so wide that
    // the sides lie inside its circle and are never crossed. This distance includes height.
    return v.magnitude() <= colliderRadius;
}

bool CollisionHelper::CheckSectorRange(Vector3 attackerForward, Vector3 attackerPos, Vector3 targetPos,
                                       float attackerHeight, float colliderHeight, float colliderRadius,
                                       float minDistance, float maxDistance, float maxAngle) {
    // Every part of the sector, its edges too, applies to the attacker's vertical span only.
    if (!AABBCheck(attackerPos, attackerHeight, targetPos, colliderHeight, DefaultHeightTolerance))
        return false;
    const float distance = GetDistanceWithoutY(attackerPos, targetPos);
    const float edge = std::max(distance - colliderRadius, 0.0f);
    if (edge >= minDistance && edge <= maxDistance) {
        // A target standing on the attacker has no direction: it is inside whatever the facing.
        if (distance <= kNearZero) return true;
        // The full opening is maxAngle, so 90 allows 45 degrees to either side of the facing.
        if (getRadian(targetPos - attackerPos, attackerForward) <= maxAngle / 2 * kDegToRad) return true;
    }

    float heading = HeadingFromX(attackerForward);
    if (heading <= 0) heading += 360;
    // Turns the heading into the angle that cos and sin expect on the x-z plane. Facing +z, the
    // heading is -90, becomes 270, and facing is 90, whose sine points along +z.
    const float facing = 360 - heading;
    const float first = (facing - maxAngle / 2) * kDegToRad, second = (facing + maxAngle / 2) * kDegToRad;
    const Vector3 e1{attackerPos.x + maxDistance * std::cos(first), attackerPos.y,
                     attackerPos.z + maxDistance * std::sin(first)};
    const Vector3 e2{attackerPos.x + maxDistance * std::cos(second), attackerPos.y,
                     attackerPos.z + maxDistance * std::sin(second)};
    // A centre outside the opening can still have its circle cut by one of the two straight sides,
    // which run from the attacker out to maxDistance.
    return CheckLineInCircle(targetPos, colliderRadius, attackerPos, e1) ||
           CheckLineInCircle(targetPos, colliderRadius, attackerPos, e2);
}

}  // namespace Kestrune::CollisionDetection

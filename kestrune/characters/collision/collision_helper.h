#pragma once
// CollisionHelper: the geometry of the collision queries. Targets are vertical cylinders (base
// point, radius, height); the attacker's vertical span is widened by DefaultHeightTolerance.
// Pure functions over values, safe from any thread.
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Kestrune::CollisionDetection {

class CollisionHelper {
public:
    static constexpr float DefaultHeightTolerance = 2;

    // Ring: vertical overlap and minDistance <= max(horizontal distance - radius, 0) <= maxDistance.
    static bool CheckCircleRange(Engine::Vector3 attackerPos, Engine::Vector3 targetPos, float attackerHeight,
                                 float colliderHeight, float colliderRadius, float minDistance,
                                 float maxDistance);
    // Rectangle of `width` by `length` ahead of the attacker, its back edge through the attacker.
    static bool CheckRectangleRange(Engine::Vector3 attackerForward, Engine::Vector3 attackerRight,
                                    Engine::Vector3 attackerUp, Engine::Vector3 attackerPos,
                                    Engine::Vector3 targetPos, float attackerHeight, float colliderHeight,
                                    float colliderRadius, float width, float length);
    // Sector of radius maxDistance and full opening maxAngle degrees ahead of the attacker.
    static bool CheckSectorRange(Engine::Vector3 attackerForward, Engine::Vector3 attackerPos,
                                 Engine::Vector3 targetPos, float attackerHeight, float colliderHeight,
                                 float colliderRadius, float minDistance, float maxDistance, float maxAngle);

    // The attacker's span [A.y - t, A.y + heightA + t] against the target's [B.y, B.y + heightB].
    static bool AABBCheck(Engine::Vector3 fromA, float heightA, Engine::Vector3 fromB, float heightB,
                          float tolerance);
    // Whether the segment crosses the circle's boundary (x-z plane; a segment wholly inside or
    // only touching does not count).
    static bool CheckLineInCircle(Engine::Vector3 circleCentre, float radius, Engine::Vector3 lineStart,
                                  Engine::Vector3 lineEnd);
    static bool CheckLineInCircle(Engine::Vector2 circleCentre, float radius, Engine::Vector2 lineStart,
                                  Engine::Vector2 lineEnd);
    static float GetDistanceWithoutY(Engine::Vector3 a, Engine::Vector3 b);
    // The angle between two directions in radians; 0 when either is (nearly) zero.
    static float getRadian(Engine::Vector3 u, Engine::Vector3 v);
    // (destination - start) normalised; zero when its length is not above 0.00001.
    static Engine::Vector3 GetForwardDirection(Engine::Vector3 destination, Engine::Vector3 start);
};

}  // namespace Kestrune::CollisionDetection

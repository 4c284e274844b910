#pragma once
// The records of collision queries: what scripts give per target, the shape parameters, the
// delivered hits and the attacker.
#include <cstdint>

#include "engine/math/vector3.h"

namespace Kestrune::CollisionDetection {

// One per target, in target order.
struct ColliderInfo {
    ColliderInfo() = default;
    ColliderInfo(uint8_t kind, int64_t id, float attackerHeight_, float colliderHeight_,
                 float colliderRadius_)
        : roleKind(kind),
          roleID(id),
          attackerHeight(attackerHeight_),
          colliderHeight(colliderHeight_),
          colliderRadius(colliderRadius_) {}
    uint8_t roleKind = 0;
    int64_t roleID = 0;
    float attackerHeight = 0;
    float colliderHeight = 0;  // the target's height
    float colliderRadius = 0;  // the target's radius
};

// Circle (ring): minimum, maximum distance. Rectangle: width, length. Sector: radius, full
// opening angle in degrees.
struct CollisionParam {
    CollisionParam() = default;
    CollisionParam(float p1, float p2) : param1(p1), param2(p2) {}
    float param1 = 0;
    float param2 = 0;
};

struct CollisionResult {
    uint8_t roleKind = 0;
    int64_t roleID = 0;
};

// The attacker as the tests see it: its node's directions and its position.
struct CollisionAttacker {
    Engine::Vector3 forward{0, 0, 1};
    Engine::Vector3 right{1, 0, 0};
    Engine::Vector3 up{0, 1, 0};
    Engine::Vector3 position;
};

}  // namespace Kestrune::CollisionDetection

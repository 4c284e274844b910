#pragma once
// The three query shapes: value types whose CheckRange forwards to CollisionHelper.
#include <concepts>

#include "kestrune/characters/collision/collision_helper.h"
#include "kestrune/characters/collision/collision_types.h"

namespace Kestrune::CollisionDetection {

template <class T>
concept ICollisionDetection = requires(const T& shape, const CollisionSource& s) {
    { shape.CheckRange(s) } -> std::same_as<bool>;
};

struct CircleCollision {
    bool CheckRange(const CollisionSource& s) const {
        return CollisionHelper::CheckCircleRange(s.attackerPos, s.targetPos, s.attackerHeight,
                                                 s.colliderHeight, s.colliderRadius, s.param1, s.param2);
    }
};

struct RectangleCollision {
    bool CheckRange(const CollisionSource& s) const {
        return CollisionHelper::CheckRectangleRange(s.attackerForward, s.attackerRight, s.attackerUp,
                                                    s.attackerPos, s.targetPos, s.attackerHeight,
                                                    s.colliderHeight, s.colliderRadius, s.param1, s.param2);
    }
};

struct SectorCollision {
    bool CheckRange(const CollisionSource& s) const {
        return CollisionHelper::CheckSectorRange(s.attackerForward, s.attackerPos, s.targetPos,
                                                 s.attackerHeight, s.colliderHeight, s.colliderRadius, 0,
                                                 s.param1, s.param2);
    }
};

}  // namespace Kestrune::CollisionDetection

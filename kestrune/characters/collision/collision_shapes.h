/*
 * Gives the three shapes one common CheckRange signature, so that templates can run any of them
 * over a list of targets. Each one maps the two generic parameters and the records to the
 * arguments of its own helper function; the shapes hold no state.
 */
#pragma once
// The three query shapes: value types whose CheckRange forwards to CollisionHelper. A test reads
// the request's attacker and parameters and one target's position and collider, all in place.
#include <concepts>

#include "kestrune/characters/collision/collision_helper.h"
#include "kestrune/characters/collision/collision_types.h"

namespace Kestrune::CollisionDetection {

// CheckRange must be callable on a const shape and return exactly bool.
template <class T>
concept ICollisionDetection = requires(const T& shape, const CollisionAttacker& a, CollisionParam p,
                                       Engine::Vector3 target, const ColliderInfo& info) {
    { shape.CheckRange(a, p, target, info) } -> std::same_as<bool>;
};

struct CircleCollision {
    bool CheckRange(const CollisionAttacker& a, CollisionParam p, Engine::Vector3 target,
                    const ColliderInfo& c) const {
        // The attacker's height comes from the target's record, as CollisionAttacker has none.
        return CollisionHelper::CheckCircleRange(a.position, target, c.attackerHeight, c.colliderHeight,
                                                 c.colliderRadius, p.param1, p.param2);
    }
};

struct RectangleCollision {
    bool CheckRange(const CollisionAttacker& a, CollisionParam p, Engine::Vector3 target,
                    const ColliderInfo& c) const {
        // param1 is the width and param2 the length; swapping them still compiles.
        return CollisionHelper::CheckRectangleRange(a.forward, a.right, a.up, a.position, target,
                                                    c.attackerHeight, c.colliderHeight, c.colliderRadius,
                                                    p.param1, p.param2);
    }
};

struct SectorCollision {
    bool CheckRange(const CollisionAttacker& a, CollisionParam p, Engine::Vector3 target,
                    const ColliderInfo& c) const {
        // The minimum distance is fixed at 0, so param1 is the maximum distance here, unlike in
        // the circle. Parameters (5, 90) mean distance 5 and angle 90.
        return CollisionHelper::CheckSectorRange(a.forward, a.position, target, c.attackerHeight,
                                                 c.colliderHeight, c.colliderRadius, 0, p.param1, p.param2);
    }
};

// A changed signature fails here rather than deep inside a template.
static_assert(ICollisionDetection<CircleCollision> && ICollisionDetection<RectangleCollision> &&
              ICollisionDetection<SectorCollision>);

}  // namespace Kestrune::CollisionDetection

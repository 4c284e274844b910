/*
 * Builds a Bullet plane through the local origin facing local up, ignoring scale;
 * PhysicsWorld::Sync gives it its pose.
 */
#include "engine/physics/collision/plane_collider.h"

#include "engine/physics/collision/physics_world.h"

namespace Engine {

std::unique_ptr<btCollisionShape> PlaneCollider::BuildShape(ColliderBody&, Vector3) const {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
}

}  // namespace Engine

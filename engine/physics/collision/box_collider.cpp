#include "engine/physics/collision/box_collider.h"

#include <cmath>

#include "engine/physics/collision/physics_world.h"

namespace Engine {

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(ColliderBody&, Vector3 scale) const {
    const btVector3 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                         std::fabs(size.z * scale.z) * 0.5f);
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(0);  // exact faces; boxes meet rays and spheres only
    return box;
}

}  // namespace Engine

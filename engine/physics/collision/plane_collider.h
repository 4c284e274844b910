#pragma once
// PlaneCollider: the infinite plane through the object's position, facing its up direction.
// Rays from below pass through it; a sphere below it overlaps it.
#include "engine/physics/collision/collider.h"

namespace Engine {

class PlaneCollider final : public Collider {
private:
    ShapeKey Key() const override { return {}; }
    std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& body, Vector3 scale) const override;
};

}  // namespace Engine

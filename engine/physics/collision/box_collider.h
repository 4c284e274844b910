#pragma once
// BoxCollider: a box of `size` around `center` (both in the object's local space).
#include "engine/physics/collision/collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    Vector3 center = Vector3::zero;
    Vector3 size = Vector3::one;

private:
    ShapeKey Key() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
    std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& body, Vector3 scale) const override;
    Vector3 Offset() const override { return center; }
};

}  // namespace Engine

#pragma once
// MeshCollider: a triangle mesh in the object's local space (hit from both sides). Content gives
// `vertices` and `triangles` (three vertex indices per triangle); SetGeometry replaces them at run
// time. A mesh whose indices leave the vertex range or do not come in threes builds no shape
// (logged once per change).
#include <vector>

#include "engine/physics/collision/collider.h"

namespace Engine {

class TypeRegistry;

class MeshCollider final : public Collider {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void SetGeometry(std::vector<Vector3> vertices, std::vector<int> triangles);

private:
    friend void RegisterPhysicsTypes(TypeRegistry&);

    ShapeKey Key() const override { return {static_cast<float>(generation_)}; }
    std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& body, Vector3 scale) const override;

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    int generation_ = 0;
};

}  // namespace Engine

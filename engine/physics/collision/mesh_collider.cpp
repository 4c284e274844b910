/*
 * Stores a triangle mesh and turns it into a Bullet shape. SetGeometry only replaces the arrays
 * and flags a change; the physics world later sees a new key and calls BuildShape. That checks the
 * data, copies it with the scale applied into the ColliderBody and builds the shape over those
 * copies.
 */
#include "engine/physics/collision/mesh_collider.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/log/debug.h"
#include "engine/physics/collision/physics_world.h"

namespace Engine {

void MeshCollider::SetGeometry(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Key() returns this count, so new geometry is noticed even when the array sizes stay the
    // same.
    ++generation_;
    MarkChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(ColliderBody& body, Vector3 scale) const {
    // The index view goes before the arrays it points into. PhysicsWorld::Sync has already
    // released the old shape, which read both.
    body.meshArrays.reset();
    body.meshVertices.clear();
    body.meshIndices.clear();
    const std::string who =
        "MeshCollider on \"" + (gameObject() ? gameObject()->name() : std::string()) + "\": ";
    // An empty mesh is accepted silently and simply has no shape.
    if (triangles_.empty()) return nullptr;
    if (triangles_.size() % 3 != 0) {
        Debug::LogError(who + std::to_string(triangles_.size()) +
                        " triangle indices are not a multiple of 3");
        return nullptr;
    }
    // With 4 vertices, indices 0 to 3 pass; 4 or -1 would have Bullet read outside the array.
    for (int i : triangles_)
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
            Debug::LogError(who + "triangle index " + std::to_string(i) + " is outside the " +
                            std::to_string(vertices_.size()) + " vertices");
            return nullptr;
        }
    for (const Vector3& v : vertices_)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Debug::LogError(who + "a vertex is not finite");
            return nullptr;
        }
    body.meshVertices.reserve(vertices_.size());
    for (const Vector3& v : vertices_)
        body.meshVertices.emplace_back(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    body.meshIndices = triangles_;
    // The view holds raw pointers into the body's vectors, so these must not be resized while the
    // shape lives. The vertex stride is sizeof(btVector3) because that type carries a fourth,
    // unused float.
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(body.meshIndices.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(body.meshIndices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(body.meshVertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(body.meshVertices.data());
    mesh.m_vertexStride = sizeof(btVector3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    body.meshArrays = std::make_unique<btTriangleIndexVertexArray>();
    body.meshArrays->addIndexedMesh(mesh, PHY_INTEGER);
    // The shape does not own the view; the body keeps it alive. The flag asks for a quantized
    // bounding tree.
    return std::make_unique<btBvhTriangleMeshShape>(body.meshArrays.get(), true);
}

}  // namespace Engine

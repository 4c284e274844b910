#pragma once
// Mesh: vertex positions, one texture coordinate per vertex and a triangle list of vertex indices.
// Setters keep the mesh consistent and throw std::invalid_argument (leaving it unchanged) otherwise:
// triangle indices lie inside the vertex range and come in threes; uv is empty or one per vertex.
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

class Mesh : public Object {
public:
    Mesh() = default;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // A new vertex count must still cover the triangles and match a non-empty uv.
    void SetVertices(std::vector<Vector3> vertices);
    void SetUv(std::vector<Vector2> uv);
    void SetTriangles(std::vector<int> triangles);

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
};

}  // namespace Engine

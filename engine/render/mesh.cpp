#include "engine/render/mesh.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// The largest index of `triangles` (-1 when empty).
int MaxIndex(const std::vector<int>& triangles) {
    return triangles.empty() ? -1 : *std::max_element(triangles.begin(), triangles.end());
}

}  // namespace

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    const auto count = static_cast<int64_t>(vertices.size());
    if (MaxIndex(triangles_) >= count)
        throw std::invalid_argument("Mesh.vertices: " + std::to_string(count) +
                                    " vertices are fewer than the triangles refer to");
    if (!uv_.empty() && uv_.size() != vertices.size())
        throw std::invalid_argument("Mesh.vertices: " + std::to_string(count) + " vertices do not match the " +
                                    std::to_string(uv_.size()) + " texture coordinates");
    vertices_ = std::move(vertices);
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != vertices_.size())
        throw std::invalid_argument("Mesh.uv: " + std::to_string(uv.size()) + " texture coordinates for " +
                                    std::to_string(vertices_.size()) + " vertices");
    uv_ = std::move(uv);
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("Mesh.triangles: " + std::to_string(triangles.size()) +
                                    " indices are not a multiple of 3");
    for (int index : triangles)
        if (index < 0 || index >= vertexCount())
            throw std::invalid_argument("Mesh.triangles: index " + std::to_string(index) + " is outside the " +
                                        std::to_string(vertexCount()) + " vertices");
    triangles_ = std::move(triangles);
}

}  // namespace Engine

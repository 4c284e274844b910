#pragma once
// UIVertex and VertexHelper: the vertex stream a graphic fills when its mesh is rebuilt and mesh
// modifiers then change. A vertex has a position, normal, tangent, 8-bit colour and four
// texture-coordinate channels of four floats; the stream is a vertex list and a triangle index
// list. Storage is kept between uses, so refilling a warm helper allocates nothing.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Engine {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0, uv1, uv2, uv3;

    // The toolkit's plain default vertex: origin, normal (0, 0, -1), tangent (1, 0, 0, -1),
    // white, all texture coordinates zero.
    static constexpr UIVertex simpleVert() { return {}; }
    friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

class VertexHelper {
public:
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    // Empties the stream, keeping its storage.
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }

    // Throws std::out_of_range outside 0..currentVertCount - 1.
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);
    const UIVertex& vertex(int i) const { return vertices_.at(static_cast<size_t>(i)); }

    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    // Throws std::out_of_range when an index is not a vertex of the stream.
    void AddTriangle(int i0, int i1, int i2);
    // Four vertices as the triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(std::span<const UIVertex, 4> quad);
    // Vertices followed by triangles whose indices count from the first of them.
    void AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices);
    // Every three vertices a triangle.
    void AddUIVertexTriangleStream(std::span<const UIVertex> vertices);
    // The triangles as a vertex list, three per triangle (replaces `stream`).
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    std::span<const UIVertex> vertices() const { return vertices_; }
    std::span<const int> indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace Engine

/*
 * Collects vertices and triangle indices in two arrays that together describe a mesh. The bulk
 * methods note the vertex count before appending and shift new indices by it, so they point past
 * the vertices already there. Each index is checked or computed from that count before it is
 * stored, which lets GetUIVertexStream expand the indices without a check.
 */
#include "engine/ui/vertex_helper.h"

#include <stdexcept>
#include <string>

namespace Engine {

namespace {

[[noreturn]] void BadIndex(int i, size_t count) {
    throw std::out_of_range("vertex index " + std::to_string(i) + " outside the " + std::to_string(count) +
                            " vertices of the stream");
}

}  // namespace

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) BadIndex(i, vertices_.size());
    vertex = vertices_[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) BadIndex(i, vertices_.size());
    vertices_[static_cast<size_t>(i)] = vertex;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    const size_t n = vertices_.size();
    // All three indices are checked before the first is stored, so a bad one leaves the index list
    // unchanged.
    for (int i : {i0, i1, i2})
        if (i < 0 || static_cast<size_t>(i) >= n) BadIndex(i, n);
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex, 4> quad) {
    const int first = currentVertCount();
    for (const UIVertex& v : quad) vertices_.push_back(v);
    // With four vertices already present this gives 4, 5, 6 and 6, 7, 4, two triangles sharing the
    // diagonal from 4 to 6.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void VertexHelper::AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices) {
    const int first = currentVertCount();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const int n = currentVertCount();
    for (int i : indices) {
        if (i < 0 || first + i >= n) {
            // Removes the vertices just appended, so a bad index leaves both arrays with their
            // earlier contents.
            vertices_.resize(static_cast<size_t>(first));
            BadIndex(i, vertices.size());
        }
    }
    for (int i : indices) indices_.push_back(first + i);
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> vertices) {
    const int first = currentVertCount();
    // Integer division drops an incomplete last triangle: 8 vertices give 6.
    const size_t whole = vertices.size() / 3 * 3;
    vertices_.insert(vertices_.end(), vertices.begin(),
                     vertices.begin() + static_cast<std::ptrdiff_t>(whole));
    for (size_t i = 0; i < whole; ++i) indices_.push_back(first + static_cast<int>(i));
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    // Shared vertices are repeated: a quad's four vertices and six indices give six entries.
    for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

}  // namespace Engine

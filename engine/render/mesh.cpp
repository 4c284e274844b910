#include "engine/render/mesh.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// The largest index of `triangles` (-1 when empty).
int MaxIndex(std::span<const int> triangles) {
    return triangles.empty() ? -1 : *std::max_element(triangles.begin(), triangles.end());
}

void CheckIndices(const char* what, std::span<const int> triangles, int vertexCount) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(triangles.size()) +
                                    " indices are not a multiple of 3");
    unsigned outside = 0;  // one branch-free pass; the index is looked for only on failure
    for (int index : triangles)
        outside |= static_cast<unsigned>(index < 0) | static_cast<unsigned>(index >= vertexCount);
    if (!outside) return;
    for (int index : triangles)
        if (index < 0 || index >= vertexCount)
            throw std::invalid_argument(std::string(what) + ": index " + std::to_string(index) +
                                        " is outside the " + std::to_string(vertexCount) + " vertices");
}

void CheckCount(const char* what, size_t count, size_t vertices) {
    if (count != 0 && count != vertices)
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(count) + " entries for " +
                                    std::to_string(vertices) + " vertices");
}

}  // namespace

void Mesh::CheckChannel(const char* what, size_t count) const {
    CheckCount(what, count, vertices_.size());
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    const auto count = static_cast<int64_t>(vertices.size());
    if (MaxIndex(triangles_) >= count)
        throw std::invalid_argument("Mesh.vertices: " + std::to_string(count) +
                                    " vertices are fewer than the triangles refer to");
    if (!uv_.empty() && uv_.size() != vertices.size())
        throw std::invalid_argument("Mesh.vertices: " + std::to_string(count) +
                                    " vertices do not match the " + std::to_string(uv_.size()) +
                                    " texture coordinates");
    CheckCount("Mesh.vertices (normals)", normals_.size(), vertices.size());
    CheckCount("Mesh.vertices (uv2)", uv2_.size(), vertices.size());
    CheckCount("Mesh.vertices (boneWeights)", boneWeights_.size(), vertices.size());
    vertices_ = std::move(vertices);
    ++uploadCount_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    CheckChannel("Mesh.normals", normals.size());
    normals_ = std::move(normals);
    ++uploadCount_;
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != vertices_.size())
        throw std::invalid_argument("Mesh.uv: " + std::to_string(uv.size()) + " texture coordinates for " +
                                    std::to_string(vertices_.size()) + " vertices");
    uv_ = std::move(uv);
    ++uploadCount_;
}

void Mesh::SetUv2(std::vector<Vector2> uv2) {
    CheckChannel("Mesh.uv2", uv2.size());
    uv2_ = std::move(uv2);
    ++uploadCount_;
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> boneWeights) {
    CheckChannel("Mesh.boneWeights", boneWeights.size());
    boneWeights_ = std::move(boneWeights);
    ++uploadCount_;
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    bindposes_ = std::move(bindposes);
    ++uploadCount_;
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    CheckIndices("Mesh.triangles", triangles, vertexCount());
    subMeshes_.assign(1, SubMeshDescriptor{0, static_cast<int>(triangles.size())});
    triangles_ = std::move(triangles);
    ++uploadCount_;
}

void Mesh::SetVertexData(std::span<const Vector3> vertices, std::span<const Vector2> uv) {
    if (vertices.size() != uv.size())
        throw std::invalid_argument("Mesh.SetVertexData: " + std::to_string(vertices.size()) +
                                    " vertices and " + std::to_string(uv.size()) + " texture coordinates");
    if (MaxIndex(triangles_) >= static_cast<int64_t>(vertices.size()))
        throw std::invalid_argument("Mesh.SetVertexData: " + std::to_string(vertices.size()) +
                                    " vertices are fewer than the triangles refer to");
    CheckCount("Mesh.SetVertexData (normals)", normals_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (uv2)", uv2_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (boneWeights)", boneWeights_.size(), vertices.size());
    vertices_.assign(vertices.begin(), vertices.end());
    uv_.assign(uv.begin(), uv.end());
    ++uploadCount_;
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1) throw std::invalid_argument("Mesh.subMeshCount: " + std::to_string(count) + " is below 1");
    if (count < subMeshCount()) {
        const SubMeshDescriptor& first = subMeshes_[count];
        triangles_.resize(first.indexStart);
        subMeshes_.resize(count);
    } else {
        subMeshes_.resize(count, SubMeshDescriptor{static_cast<int>(triangles_.size()), 0});
    }
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount())
        throw std::out_of_range("Mesh.GetSubMesh: submesh " + std::to_string(index) + " of " +
                                std::to_string(subMeshCount()));
    return subMeshes_[index];
}

std::vector<int> Mesh::GetTriangles(int submesh) const {
    const SubMeshDescriptor d = GetSubMesh(submesh);
    return {triangles_.begin() + d.indexStart, triangles_.begin() + d.indexStart + d.indexCount};
}

void Mesh::SetSubMeshTriangles(int submesh, std::span<const int> triangles) {
    const SubMeshDescriptor d = GetSubMesh(submesh);
    CheckIndices("Mesh.SetSubMeshTriangles", triangles, vertexCount());
    const auto at = triangles_.begin() + d.indexStart;
    triangles_.erase(at, at + d.indexCount);
    triangles_.insert(triangles_.begin() + d.indexStart, triangles.begin(), triangles.end());
    const int delta = static_cast<int>(triangles.size()) - d.indexCount;
    subMeshes_[submesh].indexCount = static_cast<int>(triangles.size());
    for (size_t i = static_cast<size_t>(submesh) + 1; i < subMeshes_.size(); ++i)
        subMeshes_[i].indexStart += delta;
    ++uploadCount_;
}

void Mesh::SwapArrays(MeshArrays& arrays) {
    const size_t count = arrays.vertices.size();
    CheckCount("Mesh.SwapArrays (normals)", arrays.normals.size(), count);
    CheckCount("Mesh.SwapArrays (uv)", arrays.uv.size(), count);
    CheckCount("Mesh.SwapArrays (uv2)", arrays.uv2.size(), count);
    CheckCount("Mesh.SwapArrays (boneWeights)", arrays.boneWeights.size(), count);
    CheckIndices("Mesh.SwapArrays", arrays.triangles, static_cast<int>(count));
    vertices_.swap(arrays.vertices);
    normals_.swap(arrays.normals);
    uv_.swap(arrays.uv);
    uv2_.swap(arrays.uv2);
    boneWeights_.swap(arrays.boneWeights);
    bindposes_.swap(arrays.bindposes);
    triangles_.swap(arrays.triangles);
    subMeshes_.assign(1, SubMeshDescriptor{0, static_cast<int>(triangles_.size())});
    ++uploadCount_;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    uv2_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    triangles_.clear();
    subMeshes_.assign(1, SubMeshDescriptor{});
    ++uploadCount_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

}  // namespace Engine

#pragma once
// Mesh: vertex positions with optional per-vertex normals, tangents, colours, four texture-
// coordinate channels and skin weights, bind poses (one per bone slot), and triangle lists of
// vertex indices split into submeshes. Setters keep the mesh consistent and throw
// std::invalid_argument (leaving it unchanged) otherwise: triangle indices lie inside the vertex
// range and come in threes; every per-vertex channel is empty or one per vertex.
// Every change of vertex data counts as one upload to the graphics device (uploadCount), which is
// what callers batching their changes measure.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Engine {

// Up to four bones influencing one vertex (indices into the renderer's bones and the bind poses).
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;

    bool operator==(const BoneWeight&) const = default;
};

// A range of the mesh's index list drawn as one submesh.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
};

// 16-bit index buffers hold at most 65,535 vertices; larger meshes need 32-bit indices.
enum class IndexFormat { UInt16 = 0, UInt32 = 1 };

// One source of Mesh::CombineMeshes: a submesh of a mesh and the matrix applied to it.
struct CombineInstance {
    class Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::identity;
};

// Every array of a mesh, for callers that build a whole mesh at once and swap it in.
struct MeshArrays {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;
    std::vector<int> triangles;  // one submesh
};

class Mesh : public Object {
public:
    Mesh() = default;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    // Tangent directions in xyz, the bitangent's sign (+1 or -1) in w.
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    const std::vector<Vector2>& uv3() const { return uv3_; }
    const std::vector<Vector2>& uv4() const { return uv4_; }
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    // Every submesh's indices, submesh 0 first.
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // A new vertex count must still cover the triangles and match every non-empty channel.
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetTangents(std::vector<Vector4> tangents);
    void SetColors(std::vector<Color> colors);
    void SetUv(std::vector<Vector2> uv);
    void SetUv2(std::vector<Vector2> uv2);
    void SetUv3(std::vector<Vector2> uv3);
    void SetUv4(std::vector<Vector2> uv4);
    void SetBoneWeights(std::vector<BoneWeight> boneWeights);
    void SetBindposes(std::vector<Matrix4x4> bindposes);
    // Replaces every index with one submesh.
    void SetTriangles(std::vector<int> triangles);
    // Replaces positions and texture coordinates together (one upload), copying into the
    // mesh's storage, so a warm mesh of the same size allocates nothing. Both spans have the
    // same length, which covers the triangles.
    void SetVertexData(std::span<const Vector3> vertices, std::span<const Vector2> uv);

    // Submeshes: a new count keeps the existing ranges and adds empty ones (or drops the last
    // ones with their indices). Throws std::invalid_argument for a count below 1.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    SubMeshDescriptor GetSubMesh(int index) const;  // throws std::out_of_range
    std::vector<int> GetTriangles(int submesh) const;
    void SetSubMeshTriangles(int submesh, std::span<const int> triangles);

    // Takes every array of `arrays` (one upload, no copy) and gives the previous ones back in it,
    // so a caller keeping `arrays` reuses their memory. Throws std::invalid_argument, with the
    // mesh and `arrays` unchanged, when the arrays are inconsistent.
    void SwapArrays(MeshArrays& arrays);
    // Removes all vertex data, indices and bind poses (one submesh left).
    void Clear();

    // The bounding box used for culling; set by the owner (not recomputed from the vertices).
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    // The box around the vertices (an empty box at the origin without vertices).
    void RecalculateBounds();

    uint64_t uploadCount() const { return uploadCount_; }

    // The index width the mesh is drawn with. Combining 65,535 vertices or more selects UInt32.
    IndexFormat indexFormat() const { return indexFormat_; }
    void SetIndexFormat(IndexFormat format) { indexFormat_ = format; }

    // Replaces the mesh by the given submeshes: each source's whole vertex arrays (positions,
    // normals and tangents transformed by its matrix when `useMatrices`; normals by the inverse
    // transpose, normals and tangents normalised, the tangents' w kept) and the indices of its
    // submesh, shifted to its vertices. With `mergeSubMeshes` the result has one submesh,
    // otherwise one per source. A channel is kept when every source has it. Bounds are
    // recomputed; 65,535 vertices or more select 32-bit indices. The result is written into the
    // mesh's own arrays where their capacity suffices (no source being this mesh), so a mesh
    // given reserved arrays (SwapArrays) allocates nothing. Throws std::invalid_argument naming
    // the source, with the mesh unchanged, for a missing mesh or a submesh it does not have.
    void CombineMeshes(std::span<const CombineInstance> sources, bool mergeSubMeshes = true,
                       bool useMatrices = true);

private:
    void CheckChannel(const char* what, size_t count) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<Vector2> uv3_;
    std::vector<Vector2> uv4_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<int> triangles_;
    std::vector<SubMeshDescriptor> subMeshes_{SubMeshDescriptor{}};
    Bounds bounds_;
    uint64_t uploadCount_ = 0;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
};

// MeshFilter: the mesh its object's renderer draws.
class MeshFilter final : public Component {
public:
    Ref<Mesh> sharedMesh;
};

}  // namespace Engine

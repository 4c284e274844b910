#pragma once
// Mesh helpers of the baker: the centre of a submesh's box, and a simplifier that welds
// vertices with equal position, normal and texture coordinates and drops repeated triangles.
#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"

namespace mbk::util {

struct Triangle {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const Triangle&) const = default;
};

struct VertexNormalUV {
    Engine::Vector3 vertex, normal;
    Engine::Vector2 uv, uv2, uv3, uv4;
    bool operator==(const VertexNormalUV&) const = default;
};

class InternalMesh {
public:
    std::vector<std::vector<int>> subMeshes;
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uv, uv2, uv3, uv4;

    void InitFrom(const Engine::Mesh& mesh);
    // Welds the vertices and drops repeated triangles (see the header comment). A mesh without
    // normals welds by position and texture coordinates alone.
    void Simplify();
    // A new mesh (adopted by the runtime) with these arrays, one submesh per index list.
    Engine::Mesh* MakeMesh() const;
};

class MeshUtil {
public:
    // The centre of the box of the vertices submesh `subMeshID` references, in mesh space;
    // (0, 0, 0) for a submesh without indices. Throws std::out_of_range for a missing submesh.
    static Engine::Vector3 GetSubMeshCenter(const Engine::Mesh& mesh, int subMeshID);
    // A welded copy of the mesh (InitFrom, Simplify, MakeMesh).
    static Engine::Mesh* SimpleMesh(const Engine::Mesh& mesh);
};

}  // namespace mbk::util

/*
 * Copies a mesh into plain arrays, reduces them and builds a new mesh from the result. SimpleMesh
 * runs InitFrom, Simplify and MakeMesh in that order on one InternalMesh, whose vertex arrays
 * correspond by index. The two hash types serve the lookup tables inside Simplify.
 * GetSubMeshCenter is separate and reads the engine mesh directly.
 */
#include "kestrune/rendering/baker_utility/mesh_util.h"

#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"

namespace mbk::util {
namespace {

// Hashes raw bytes, so T must have no padding, and values that compare equal must have identical
// bytes.
template <class T>
size_t HashBytes(const T& value) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(&value), sizeof(T)));
}

// Covers all fourteen floats of the key: three each for position and normal, two for each of the
// four coordinate sets.
struct VertexKeyHash {
    size_t operator()(const VertexNormalUV& v) const {
        // -0 and 0 compare equal: hash them alike.
        auto f = [](float x) { return x == 0 ? 0.0f : x; };
        const float all[14] = {f(v.vertex.x), f(v.vertex.y), f(v.vertex.z), f(v.normal.x), f(v.normal.y),
                               f(v.normal.z), f(v.uv.x),     f(v.uv.y),     f(v.uv2.x),    f(v.uv2.y),
                               f(v.uv3.x),    f(v.uv3.y),    f(v.uv4.x),    f(v.uv4.y)};
        return HashBytes(all);
    }
};

struct TriangleHash {
    size_t operator()(const Triangle& t) const { return HashBytes(t); }
};

}  // namespace

void InternalMesh::InitFrom(const Engine::Mesh& mesh) {
    // Only this list is appended to and needs clearing; the other arrays are replaced by
    // assignment.
    subMeshes.clear();
    for (int i = 0; i < mesh.subMeshCount(); ++i) subMeshes.push_back(mesh.GetTriangles(i));
    vertices = mesh.vertices();
    normals = mesh.normals();
    uv = mesh.uv();
    uv2 = mesh.uv2();
    uv3 = mesh.uv3();
    uv4 = mesh.uv4();
}

void InternalMesh::Simplify() {
    const size_t n = vertices.size();
    // A channel counts only with exactly one entry per vertex. Otherwise every key gets the same
    // default value for it, so it neither separates vertices nor is read past its end.
    const bool hasNormals = normals.size() == n;
    const bool c0 = uv.size() == n, c1 = uv2.size() == n, c2 = uv3.size() == n, c3 = uv4.size() == n;
    std::unordered_map<VertexNormalUV, int, VertexKeyHash> index;
    std::vector<VertexNormalUV> unique;
    std::vector<int> map(n);
    index.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        VertexNormalUV key{vertices[i],
                           hasNormals ? normals[i] : Engine::Vector3(),
                           c0 ? uv[i] : Engine::Vector2(),
                           c1 ? uv2[i] : Engine::Vector2(),
                           c2 ? uv3[i] : Engine::Vector2(),
                           c3 ? uv4[i] : Engine::Vector2()};
        // A new key takes the next position in `unique`, while a repeated one yields the position
        // stored earlier. Vertices A, B, A give `unique` A, B and `map` 0, 1, 0.
        auto [it, added] = index.emplace(key, static_cast<int>(unique.size()));
        if (added) unique.push_back(key);
        map[i] = it->second;
    }
    // One set serves all submeshes, so a triangle kept in an earlier submesh is dropped from later
    // ones. Corner order matters: (0, 1, 2) and (1, 2, 0) count as different.
    std::unordered_set<Triangle, TriangleHash> seen;
    for (std::vector<int>& list : subMeshes) {
        std::vector<int> out;
        // An incomplete triple at the end is ignored: seven indices give two triangles.
        for (size_t k = 0; k + 2 < list.size(); k += 3) {
            const auto at = [&](int v) { return v >= 0 && static_cast<size_t>(v) < n ? map[v] : -1; };
            const Triangle t{at(list[k]), at(list[k + 1]), at(list[k + 2])};
            if (t.x < 0 || t.y < 0 || t.z < 0) continue;  // an index outside the vertices
            if (seen.insert(t).second) {
                out.push_back(t.x);
                out.push_back(t.y);
                out.push_back(t.z);
            }
        }
        list = std::move(out);
    }
    // Must be read before the arrays are cleared; a channel that was absent then stays absent
    // instead of being filled with defaults.
    const bool keepNormals = !normals.empty();
    const bool k0 = !uv.empty(), k1 = !uv2.empty(), k2 = !uv3.empty(), k3 = !uv4.empty();
    vertices.clear();
    normals.clear();
    uv.clear();
    uv2.clear();
    uv3.clear();
    uv4.clear();
    for (const VertexNormalUV& v : unique) {
        vertices.push_back(v.vertex);
        if (keepNormals) normals.push_back(v.normal);
        if (k0) uv.push_back(v.uv);
        if (k1) uv2.push_back(v.uv2);
        if (k2) uv3.push_back(v.uv3);
        if (k3) uv4.push_back(v.uv4);
    }
}

Engine::Mesh* InternalMesh::MakeMesh() const {
    auto mesh = std::make_unique<Engine::Mesh>();
    mesh->SetVertices(vertices);
    // A channel is passed on only when its length matches the vertices.
    if (normals.size() == vertices.size()) mesh->SetNormals(normals);
    if (uv.size() == vertices.size()) mesh->SetUv(uv);
    if (uv2.size() == vertices.size()) mesh->SetUv2(uv2);
    if (uv3.size() == vertices.size()) mesh->SetUv3(uv3);
    if (uv4.size() == vertices.size()) mesh->SetUv4(uv4);
    // 65534 vertices still use indices up to 65533, which fit 16 bits. The wider format is chosen
    // before the index lists are handed over.
    if (vertices.size() >= 65535) mesh->SetIndexFormat(Engine::IndexFormat::UInt32);
    mesh->SetSubMeshCount(std::max<int>(1, static_cast<int>(subMeshes.size())));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetSubMeshTriangles(static_cast<int>(i), subMeshes[i]);
    mesh->RecalculateBounds();
    // Until this point the unique_ptr owns the mesh and frees it if a step above throws;
    // afterwards the lifecycle owns it and callers get a plain pointer.
    return Engine::Runtime::Current().lifecycle().Adopt(std::move(mesh));
}

Engine::Vector3 MeshUtil::GetSubMeshCenter(const Engine::Mesh& mesh, int subMeshID) {
    const Engine::SubMeshDescriptor d = mesh.GetSubMesh(subMeshID);
    constexpr float big = std::numeric_limits<float>::max();
    // The box starts inside out, so the first vertex sets both corners.
    Engine::Vector3 lo(big, big, big), hi(-big, -big, -big);
    const auto& tris = mesh.triangles();
    const auto& v = mesh.vertices();
    if (d.indexCount == 0) return Engine::Vector3();
    for (int k = d.indexStart; k < d.indexStart + d.indexCount; ++k) {
        const Engine::Vector3& p = v[tris[k]];
        lo = Engine::Vector3::Min(lo, p);
        hi = Engine::Vector3::Max(hi, p);
    }
    // This is the middle of the box, not the mean of the vertices: x values 0, 1 and 5 give 2.5,
    // not 2.
    return Engine::Vector3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
}

Engine::Mesh* MeshUtil::SimpleMesh(const Engine::Mesh& mesh) {
    InternalMesh m;
    m.InitFrom(mesh);
    m.Simplify();
    return m.MakeMesh();
}

}  // namespace mbk::util

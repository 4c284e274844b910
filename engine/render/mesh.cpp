/*
 * Stores a mesh as parallel per-vertex arrays plus one index list that submeshes divide into
 * consecutive ranges. Setters check new data against what is already stored before changing
 * anything, so vertices go in before channels and triangles. Replacing vertex or index data raises
 * uploadCount_ once the change is complete. CombineMeshes joins several meshes into this one,
 * sizing all output first and then writing it in chunks. In this code only RecalculateBounds and
 * CombineMeshes write bounds_.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/render/combine_chunks.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Engine {
namespace {

// The largest index of `triangles` (-1 when empty).
int MaxIndex(std::span<const int> triangles) {
    return triangles.empty() ? -1 : *std::max_element(triangles.begin(), triangles.end());
}

// Accepts whole triangles whose indices all lie in 0..vertexCount-1. An empty list passes even
// without vertices; `what` names the caller in the message.
void CheckIndices(const char* what, std::span<const int> triangles, int vertexCount) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(triangles.size()) +
                                    " indices are not a multiple of 3");
    // One branch-free pass (a negative index is a large unsigned one); the index is looked for
    // only on failure.
    const auto limit = static_cast<uint32_t>(std::max(vertexCount, 0));
    // With 4 vertices, index 3 leaves this at 0, while 4 or -1 (4294967295 as unsigned) sets it to
    // 1.
    uint32_t outside = 0;
    for (int index : triangles) outside |= static_cast<uint32_t>(static_cast<uint32_t>(index) >= limit);
    if (!outside) return;
    for (int index : triangles)
        if (index < 0 || index >= vertexCount)
            throw std::invalid_argument(std::string(what) + ": index " + std::to_string(index) +
                                        " is outside the " + std::to_string(vertexCount) + " vertices");
}

// A count of 0 means the channel is absent and fits any mesh; otherwise there must be one entry
// per vertex.
void CheckCount(const char* what, size_t count, size_t vertices) {
    if (count != 0 && count != vertices)
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(count) + " entries for " +
                                    std::to_string(vertices) + " vertices");
}

}  // namespace

// Measures against the vertices stored now, so a channel can only be set after the vertices it
// belongs to.
void Mesh::CheckChannel(const char* what, size_t count) const {
    CheckCount(what, count, vertices_.size());
}

// The existing triangles and channels must still fit. With 4 normals stored, 5 vertices throw;
// clear the channel first, or replace everything at once through SwapArrays.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    const auto count = static_cast<int64_t>(vertices.size());
    // The largest index must be below the count: index 3 needs at least 4 vertices. Without
    // triangles the maximum is -1, so even an empty array passes.
    if (MaxIndex(triangles_) >= count)
        throw std::invalid_argument("Mesh.vertices: " + std::to_string(count) +
                                    " vertices are fewer than the triangles refer to");
    if (!uv_.empty() && uv_.size() != vertices.size())
        throw std::invalid_argument("Mesh.vertices: " + std::to_string(count) +
                                    " vertices do not match the " + std::to_string(uv_.size()) +
                                    " texture coordinates");
    CheckCount("Mesh.vertices (normals)", normals_.size(), vertices.size());
    CheckCount("Mesh.vertices (tangents)", tangents_.size(), vertices.size());
    CheckCount("Mesh.vertices (colors)", colors_.size(), vertices.size());
    CheckCount("Mesh.vertices (uv2)", uv2_.size(), vertices.size());
    CheckCount("Mesh.vertices (uv3)", uv3_.size(), vertices.size());
    CheckCount("Mesh.vertices (uv4)", uv4_.size(), vertices.size());
    CheckCount("Mesh.vertices (boneWeights)", boneWeights_.size(), vertices.size());
    // Reached only when every check has passed, so a rejected array leaves the mesh as it was.
    vertices_ = std::move(vertices);
    ++uploadCount_;
}

// An empty array removes the channel. The other per-vertex setters below follow the same pattern
// of check, move and count.
void Mesh::SetNormals(std::vector<Vector3> normals) {
    CheckChannel("Mesh.normals", normals.size());
    normals_ = std::move(normals);
    ++uploadCount_;
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
    CheckChannel("Mesh.tangents", tangents.size());
    tangents_ = std::move(tangents);
    ++uploadCount_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    CheckChannel("Mesh.colors", colors.size());
    colors_ = std::move(colors);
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

void Mesh::SetUv3(std::vector<Vector2> uv3) {
    CheckChannel("Mesh.uv3", uv3.size());
    uv3_ = std::move(uv3);
    ++uploadCount_;
}

void Mesh::SetUv4(std::vector<Vector2> uv4) {
    CheckChannel("Mesh.uv4", uv4.size());
    uv4_ = std::move(uv4);
    ++uploadCount_;
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> boneWeights) {
    CheckChannel("Mesh.boneWeights", boneWeights.size());
    boneWeights_ = std::move(boneWeights);
    ++uploadCount_;
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    // Bind poses are not per-vertex data, so their number is not compared with the vertices.
    bindposes_ = std::move(bindposes);
    ++uploadCount_;
}

// Replaces the whole index list and drops any submesh division: 6 indices give the single submesh
// {0, 6}.
void Mesh::SetTriangles(std::vector<int> triangles) {
    CheckIndices("Mesh.triangles", triangles, vertexCount());
    // The size has to be read before the move on the next step empties `triangles`.
    subMeshes_.assign(1, SubMeshDescriptor{0, static_cast<int>(triangles.size())});
    triangles_ = std::move(triangles);
    ++uploadCount_;
}

// Replaces positions and texture coordinates together, so the stored uv_ need not match the new
// count, unlike in SetVertices. The other channels and the triangles must still fit.
void Mesh::SetVertexData(std::span<const Vector3> vertices, std::span<const Vector2> uv) {
    if (vertices.size() != uv.size())
        throw std::invalid_argument("Mesh.SetVertexData: " + std::to_string(vertices.size()) +
                                    " vertices and " + std::to_string(uv.size()) + " texture coordinates");
    if (MaxIndex(triangles_) >= static_cast<int64_t>(vertices.size()))
        throw std::invalid_argument("Mesh.SetVertexData: " + std::to_string(vertices.size()) +
                                    " vertices are fewer than the triangles refer to");
    CheckCount("Mesh.SetVertexData (normals)", normals_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (tangents)", tangents_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (colors)", colors_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (uv2)", uv2_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (uv3)", uv3_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (uv4)", uv4_.size(), vertices.size());
    CheckCount("Mesh.SetVertexData (boneWeights)", boneWeights_.size(), vertices.size());
    // Copying into the existing arrays reuses their storage when it is large enough, which suits
    // meshes rewritten often.
    vertices_.assign(vertices.begin(), vertices.end());
    uv_.assign(uv.begin(), uv.end());
    ++uploadCount_;
}

// Shrinking drops the last submeshes with their indices; growing appends empty ones. There is at
// least one submesh afterwards.
void Mesh::SetSubMeshCount(int count) {
    if (count < 1) throw std::invalid_argument("Mesh.subMeshCount: " + std::to_string(count) + " is below 1");
    if (count < subMeshCount()) {
        // The first submesh to go marks the cut, because ranges lie in order without gaps. For
        // {0,6}, {6,3}, {9,3} and a count of 1 it is {6,3}, so 6 indices stay.
        const SubMeshDescriptor& first = subMeshes_[count];
        triangles_.resize(first.indexStart);
        subMeshes_.resize(count);
    } else {
        // New submeshes start at the end of the index list, so filling them later inserts at the
        // right place.
        subMeshes_.resize(count, SubMeshDescriptor{static_cast<int>(triangles_.size()), 0});
    }
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount())
        throw std::out_of_range("Mesh.GetSubMesh: submesh " + std::to_string(index) + " of " +
                                std::to_string(subMeshCount()));
    return subMeshes_[index];
}

// Returns a copy of the submesh's range; GetSubMesh throws for a bad index before any iterator is
// formed.
std::vector<int> Mesh::GetTriangles(int submesh) const {
    const SubMeshDescriptor d = GetSubMesh(submesh);
    return {triangles_.begin() + d.indexStart, triangles_.begin() + d.indexStart + d.indexCount};
}

// Splices the new indices into the shared list in place of the old range, then moves the later
// submeshes along. For {0,6}, {6,3}, giving submesh 0 three indices makes delta -3 and the ranges
// {0,3}, {3,3}.
void Mesh::SetSubMeshTriangles(int submesh, std::span<const int> triangles) {
    // A copy, so the old count is still available for delta after the descriptor is updated.
    const SubMeshDescriptor d = GetSubMesh(submesh);
    CheckIndices("Mesh.SetSubMeshTriangles", triangles, vertexCount());
    const auto at = triangles_.begin() + d.indexStart;
    triangles_.erase(at, at + d.indexCount);
    // The position is computed afresh because erase invalidates the iterator `at`.
    triangles_.insert(triangles_.begin() + d.indexStart, triangles.begin(), triangles.end());
    const int delta = static_cast<int>(triangles.size()) - d.indexCount;
    subMeshes_[submesh].indexCount = static_cast<int>(triangles.size());
    for (size_t i = static_cast<size_t>(submesh) + 1; i < subMeshes_.size(); ++i)
        subMeshes_[i].indexStart += delta;
    ++uploadCount_;
}

// Exchanges storage with the caller without copying elements; `arrays` receives the mesh's former
// contents and can be refilled. Everything is checked against the incoming vertex count before the
// first swap, so a throw leaves both sides unchanged.
void Mesh::SwapArrays(MeshArrays& arrays) {
    const size_t count = arrays.vertices.size();
    CheckCount("Mesh.SwapArrays (normals)", arrays.normals.size(), count);
    CheckCount("Mesh.SwapArrays (tangents)", arrays.tangents.size(), count);
    CheckCount("Mesh.SwapArrays (colors)", arrays.colors.size(), count);
    CheckCount("Mesh.SwapArrays (uv)", arrays.uv.size(), count);
    CheckCount("Mesh.SwapArrays (uv2)", arrays.uv2.size(), count);
    CheckCount("Mesh.SwapArrays (boneWeights)", arrays.boneWeights.size(), count);
    CheckIndices("Mesh.SwapArrays", arrays.triangles, static_cast<int>(count));
    vertices_.swap(arrays.vertices);
    normals_.swap(arrays.normals);
    tangents_.swap(arrays.tangents);
    colors_.swap(arrays.colors);
    uv_.swap(arrays.uv);
    uv2_.swap(arrays.uv2);
    boneWeights_.swap(arrays.boneWeights);
    bindposes_.swap(arrays.bindposes);
    triangles_.swap(arrays.triangles);
    // MeshArrays does not supply these two channels here, so they stay only if their size still
    // matches the new vertices; otherwise they would break the one-entry-per-vertex rule.
    if (uv3_.size() != vertices_.size()) uv3_.clear();
    if (uv4_.size() != vertices_.size()) uv4_.clear();
    subMeshes_.assign(1, SubMeshDescriptor{0, static_cast<int>(triangles_.size())});
    ++uploadCount_;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uv_.clear();
    uv2_.clear();
    uv3_.clear();
    uv4_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    triangles_.clear();
    // One empty submesh remains, keeping the count at least 1.
    subMeshes_.assign(1, SubMeshDescriptor{});
    ++uploadCount_;
}

// Starts from the first vertex rather than the origin, which would otherwise be pulled into the
// box: a single vertex at (5,5,5) gives a zero-size box there. No vertices give a default Bounds.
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

namespace {

// Row-major 3x4 affine part of a matrix, for tight loops.
struct Affine {
    // Rows start at 0, 4 and 8; entries 3, 7 and 11 hold the translation.
    float m[12];
    explicit Affine(const Matrix4x4& a)
        : m{a.m00, a.m01, a.m02, a.m03, a.m10, a.m11, a.m12, a.m13, a.m20, a.m21, a.m22, a.m23} {}
    Vector3 Point(const Vector3& p) const {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    // Leaves out the translation, since moving an object does not turn its directions.
    Vector3 Direction(const Vector3& p) const {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z, m[4] * p.x + m[5] * p.y + m[6] * p.z,
                m[8] * p.x + m[9] * p.y + m[10] * p.z};
    }
    // The 3x3 part is a rotation (orthonormal rows): normals keep their length.
    bool IsRotation() const {
        // The arguments are row offsets. A scale of 2 along x makes dot(0, 0) equal 4, so the test
        // fails. Only lengths and right angles are checked, so a mirroring matrix passes as well;
        // the callers use the answer just to skip normalising.
        auto dot = [&](int a, int b) { return m[a] * m[b] + m[a + 1] * m[b + 1] + m[a + 2] * m[b + 2]; };
        auto near = [](float v, float want) { return std::fabs(v - want) < 1e-5f; };
        return near(dot(0, 0), 1) && near(dot(4, 4), 1) && near(dot(8, 8), 1) && near(dot(0, 4), 0) &&
               near(dot(0, 8), 0) && near(dot(4, 8), 0);
    }
};

// Where one channel of a combine is written: the mesh's own array when it can take the result
// without growing, otherwise a new array of that size. Storage is settled for every channel
// before any is resized, so a failed allocation leaves the mesh as it was.
template <class T>
class ChannelOut {
public:
    // `reuse` must be false when a source is the destination mesh, as writing in place would
    // overwrite data still to be read. A count of 0 leaves the channel empty after Start and
    // Commit.
    ChannelOut(std::vector<T>& own, size_t count, bool reuse) : own_(own), count_(count) {
        // With room for 100 entries, a count of 80 is written in place while 120 gets a new array.
        if (!reuse || own.capacity() < count) {
            fresh_.reserve(count);
            to_ = &fresh_;
        }
    }
    // The array, holding `count` entries to overwrite (entries it already had are not cleared).
    T* Start() {
        // Does not allocate, because the constructor made sure of the capacity.
        to_->resize(count_);
        return to_->data();
    }
    // Puts a new array into the mesh; when writing in place there is nothing to do. Must wait
    // until no source is read any more.
    void Commit() {
        if (to_ == &fresh_) own_.swap(fresh_);
    }

private:
    std::vector<T>& own_;
    size_t count_;
    // After Commit this holds the mesh's former array, which is freed with this object.
    std::vector<T> fresh_;
    // May point at this object's own fresh_, so a ChannelOut must not be copied or moved.
    std::vector<T>* to_ = &own_;
};

// Positions placed by `a`: plain float stores, which keep the matrix in registers.
void PlacePoints(const Affine& a, const Vector3* __restrict from, Vector3* __restrict to, size_t n) {
    // __restrict promises that `from` and `to` do not overlap; CombineMeshes keeps this by using
    // new arrays when it is its own source.
    const float* m = a.m;
    for (size_t k = 0; k < n; ++k) {
        const float x = from[k].x, y = from[k].y, z = from[k].z;
        to[k].x = m[0] * x + m[1] * y + m[2] * z + m[3];
        to[k].y = m[4] * x + m[5] * y + m[6] * z + m[7];
        to[k].z = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
}

// Applies the 3x3 part only. `normalise` may be false only if the matrix keeps lengths.
void TurnDirections(const Affine& a, const Vector3* __restrict from, Vector3* __restrict to, size_t n,
                    bool normalise) {
    const float* m = a.m;
    for (size_t k = 0; k < n; ++k) {
        const float x = from[k].x, y = from[k].y, z = from[k].z;
        to[k].x = m[0] * x + m[1] * y + m[2] * z;
        to[k].y = m[4] * x + m[5] * y + m[6] * z;
        to[k].z = m[8] * x + m[9] * y + m[10] * z;
    }
    if (normalise)
        for (size_t k = 0; k < n; ++k) to[k] = to[k].normalized();
}

// Grows [lo, hi] over the points. Four points are twelve floats, so twelve lanes each see one
// axis; they are folded per axis at the end.
void GrowBox(const Vector3* points, size_t n, float lo[3], float hi[3]) {
    // Reads the points as one run of floats x, y, z, x, ..., which the size assertion makes
    // possible.
    const float* f = &points[0].x;
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    float l[12], h[12];
    // Lane j holds axis j % 3. Starting from the box passed in lets repeated calls extend the same
    // box.
    for (int j = 0; j < 12; ++j) {
        l[j] = lo[j % 3];
        h[j] = hi[j % 3];
    }
    // Whole groups of four points go through the lanes. Five points are 15 floats: 12 in blocks
    // and 3 left over.
    const size_t floats = 3 * n, blocks = floats - floats % 12;
#if defined(__SSE2__)
    // The lanes in three registers: minps(p, l) is std::min(l, p) and maxps(p, h) std::max(h, p).
    __m128 l0 = _mm_loadu_ps(l), l1 = _mm_loadu_ps(l + 4), l2 = _mm_loadu_ps(l + 8);
    __m128 h0 = _mm_loadu_ps(h), h1 = _mm_loadu_ps(h + 4), h2 = _mm_loadu_ps(h + 8);
    for (size_t i = 0; i < blocks; i += 12) {
        const __m128 p0 = _mm_loadu_ps(f + i), p1 = _mm_loadu_ps(f + i + 4), p2 = _mm_loadu_ps(f + i + 8);
        // The operand order matters: with a NaN the second operand is returned, so a NaN
        // coordinate leaves the lane as it was.
        l0 = _mm_min_ps(p0, l0);
        l1 = _mm_min_ps(p1, l1);
        l2 = _mm_min_ps(p2, l2);
        h0 = _mm_max_ps(p0, h0);
        h1 = _mm_max_ps(p1, h1);
        h2 = _mm_max_ps(p2, h2);
    }
    _mm_storeu_ps(l, l0);
    _mm_storeu_ps(l + 4, l1);
    _mm_storeu_ps(l + 8, l2);
    _mm_storeu_ps(h, h0);
    _mm_storeu_ps(h + 4, h1);
    _mm_storeu_ps(h + 8, h2);
#else
    for (size_t i = 0; i < blocks; i += 12)
        for (int j = 0; j < 12; ++j) {
            l[j] = std::min(l[j], f[i + j]);
            h[j] = std::max(h[j], f[i + j]);
        }
#endif
    // Since 12 is a multiple of 3, i % 3 is still the right axis: floats 12, 13 and 14 are x, y
    // and z.
    for (size_t i = blocks; i < floats; ++i) {
        l[i % 3] = std::min(l[i % 3], f[i]);
        h[i % 3] = std::max(h[i % 3], f[i]);
    }
    for (int j = 0; j < 12; ++j) {
        lo[j % 3] = std::min(lo[j % 3], l[j]);
        hi[j % 3] = std::max(hi[j % 3], h[j]);
    }
}

// Writes one source's entries from `at` on; a dropped channel has no room in the output and must
// not be touched.
template <class T>
void CopyChannel(T* to, bool keep, const std::vector<T>& from, size_t at) {
    if (keep) std::copy(from.begin(), from.end(), to + at);
}

}  // namespace

// Checks and counts the sources, reserves the output, fills it in chunks, then commits the arrays
// and sets submeshes and bounds. Each entry contributes all vertices of its mesh but only the
// indices of its chosen submesh, so two entries for one 4-vertex mesh give 8 vertices. Without
// sources the mesh loses its vertices and triangles.
void Mesh::CombineMeshes(std::span<const CombineInstance> sources, bool mergeSubMeshes, bool useMatrices) {
    size_t vertexTotal = 0, indexTotal = 0;
    // A channel survives only if every source has it; with no sources all are dropped.
    bool normals = !sources.empty(), tangents = normals, colors = normals, uv = normals, uv2 = normals,
         uv3 = normals, uv4 = normals, bones = normals;
    bool reuse = true;  // no source reads this mesh's arrays
    for (size_t i = 0; i < sources.size(); ++i) {
        const Mesh* m = sources[i].mesh;
        if (!m)
            throw std::invalid_argument("Mesh.CombineMeshes: source " + std::to_string(i) + " has no mesh");
        if (sources[i].subMeshIndex < 0 || sources[i].subMeshIndex >= m->subMeshCount())
            throw std::invalid_argument("Mesh.CombineMeshes: source " + std::to_string(i) + " ('" +
                                        m->name() + "') has no submesh " +
                                        std::to_string(sources[i].subMeshIndex));
        const size_t n = m->vertices_.size();
        vertexTotal += n;
        indexTotal += static_cast<size_t>(m->subMeshes_[sources[i].subMeshIndex].indexCount);
        // A source with 3 vertices and no normals compares 0 with 3 and drops normals for the
        // whole result. A source without vertices matches 0 with 0 and does not.
        normals &= m->normals_.size() == n;
        tangents &= m->tangents_.size() == n;
        colors &= m->colors_.size() == n;
        uv &= m->uv_.size() == n;
        uv2 &= m->uv2_.size() == n;
        uv3 &= m->uv3_.size() == n;
        uv4 &= m->uv4_.size() == n;
        bones &= m->boneWeights_.size() == n;
        reuse &= m != this;
    }
    // Vertex positions are later narrowed to int as offsets for the indices, so the total must
    // fit.
    if (vertexTotal > static_cast<size_t>(INT32_MAX))
        throw std::invalid_argument("Mesh.CombineMeshes: " + std::to_string(vertexTotal) + " vertices");
    auto size = [&](bool keep) { return keep ? vertexTotal : 0; };
    ChannelOut<Vector3> vOut(vertices_, vertexTotal, reuse), nOut(normals_, size(normals), reuse);
    ChannelOut<Vector4> tanOut(tangents_, size(tangents), reuse);
    ChannelOut<Color> colOut(colors_, size(colors), reuse);
    ChannelOut<Vector2> t0Out(uv_, size(uv), reuse), t1Out(uv2_, size(uv2), reuse),
        t2Out(uv3_, size(uv3), reuse), t3Out(uv4_, size(uv4), reuse);
    ChannelOut<BoneWeight> bwOut(boneWeights_, size(bones), reuse);
    ChannelOut<int> triOut(triangles_, indexTotal, reuse);
    // Allocated before the first Start, so a failure here still finds the mesh unchanged. Merging
    // needs no list.
    std::vector<SubMeshDescriptor> subs(mergeSubMeshes ? 0 : sources.size());

    Vector3* __restrict v = vOut.Start();
    Vector3* __restrict nrm = nOut.Start();
    Vector4* __restrict tan = tanOut.Start();
    Color* col = colOut.Start();
    Vector2 *t0 = t0Out.Start(), *t1 = t1Out.Start(), *t2 = t2Out.Start(), *t3 = t3Out.Start();
    BoneWeight* bw = bwOut.Start();
    int* __restrict tris = triOut.Start();
    // Every source is written where the sources before it end, so chunks of whole sources are
    // written independently, each folding its own box.
    CombineChunks chunks;
    chunks.Plan(sources, vertexTotal, Jobs::BurstConcurrency());
    constexpr float big = std::numeric_limits<float>::max();
    // Starts inverted so that the first point replaces both corners; a chunk without points leaves
    // it so and does not affect the final fold.
    struct Box {
        float lo[3] = {big, big, big}, hi[3] = {-big, -big, -big};
    };
    std::array<Box, kMaxCombineChunks> boxes;
    chunks.Run([&](size_t chunk) {
        const CombineChunks::Bound& from = chunks.bound(chunk);
        // A chunk ends at the source where the next bound begins, so the bound after the last
        // chunk is read too.
        const size_t end = chunks.bound(chunk + 1).source;
        Box& box = boxes[chunk];
        size_t at = from.vertex, indexAt = from.index;
        for (size_t i = from.source; i < end; ++i) {
            const CombineInstance& c = sources[i];
            const Mesh& m = *c.mesh;
            const size_t n = m.vertices_.size();
            // Without matrices the identity goes through the same path, leaving positions in
            // place.
            const Affine place(useMatrices ? c.transform : Matrix4x4::identity);
            PlacePoints(place, m.vertices_.data(), v + at, n);
            GrowBox(v + at, n, box.lo, box.hi);
            if (normals) {
                // Normals need the inverse transpose to stay perpendicular under uneven scaling. A
                // uniform scale of 2 turns into 0.5 here, halving their length, so they are
                // normalised unless the matrix is a rotation.
                const Affine turn(useMatrices ? c.transform.inverse().transpose() : Matrix4x4::identity);
                TurnDirections(turn, m.normals_.data(), nrm + at, n, !turn.IsRotation());
            }
            if (tangents) {
                // Tangents lie along the surface and therefore follow the plain matrix, not the
                // inverse transpose; w is carried over unchanged.
                const bool rotation = place.IsRotation();
                for (size_t k = 0; k < n; ++k) {
                    const Vector4& t = m.tangents_[k];
                    Vector3 d = place.Direction(Vector3(t.x, t.y, t.z));
                    if (!rotation) d = d.normalized();
                    tan[at + k] = Vector4(d.x, d.y, d.z, t.w);
                }
            }
            CopyChannel(col, colors, m.colors_, at);
            CopyChannel(t0, uv, m.uv_, at);
            CopyChannel(t1, uv2, m.uv2_, at);
            CopyChannel(t2, uv3, m.uv3_, at);
            CopyChannel(t3, uv4, m.uv4_, at);
            CopyChannel(bw, bones, m.boneWeights_, at);
            const SubMeshDescriptor d = m.subMeshes_[c.subMeshIndex];
            // Submesh i belongs to source i, so chunks write different elements of subs.
            if (!mergeSubMeshes) subs[i] = {static_cast<int>(indexAt), d.indexCount};
            // Indices count from the source's own first vertex: if 4 vertices precede it, its
            // index 2 becomes 6.
            const int base = static_cast<int>(at);
            const int* __restrict indices = m.triangles_.data() + d.indexStart;
            for (int k = 0; k < d.indexCount; ++k) tris[indexAt + k] = indices[k] + base;
            indexAt += static_cast<size_t>(d.indexCount);
            at += n;
        }
    });
    // Folds the chunk boxes once all chunks have been written; only the boxes of planned chunks
    // count.
    float lo[3] = {big, big, big}, hi[3] = {-big, -big, -big};
    for (size_t c = 0; c < chunks.count(); ++c)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], boxes[c].lo[a]);
            hi[a] = std::max(hi[a], boxes[c].hi[a]);
        }
    // All sources have been read by now, so replacing the arrays is possible even when this mesh
    // was one of them.
    vOut.Commit();
    nOut.Commit();
    tanOut.Commit();
    colOut.Commit();
    t0Out.Commit();
    t1Out.Commit();
    t2Out.Commit();
    t3Out.Commit();
    bwOut.Commit();
    triOut.Commit();
    // Uses the committed triangles_ size. The empty case keeps one submesh when there were no
    // sources.
    if (mergeSubMeshes || subs.empty())
        subMeshes_.assign(1, SubMeshDescriptor{0, static_cast<int>(triangles_.size())});
    else
        subMeshes_ = std::move(subs);
    // Only ever widens the format; a smaller result keeps whatever was set before.
    if (vertices_.size() >= 65535) indexFormat_ = IndexFormat::UInt32;
    // Without vertices the folded box is still inverted and must not reach bounds_.
    if (vertices_.empty())
        bounds_ = Bounds();
    else
        bounds_.SetMinMax(Vector3(lo[0], lo[1], lo[2]), Vector3(hi[0], hi[1], hi[2]));
    ++uploadCount_;
}

}  // namespace Engine

/*
 * Checks that combining meshes transforms each source, joins the vertex channels in source order
 * and shifts the chosen submesh's indices to match. Small quads give results that can be worked
 * out by hand. ManySources builds a load large enough to be divided, which is used to check the
 * chunk plan alone and then to compare a combine on four threads with one on a single thread.
 * Other tests cover reuse of the output's storage, and a last one covers reading texture pixels.
 */
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/combine_chunks.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace Engine {
namespace {

// Fills a unit square facing +z whose two triangles share the diagonal 0-2, one per submesh. The
// vertices go in first because triangle indices are checked against the vertex count.
void TwoSubmeshQuad(Mesh& m) {
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    m.SetNormals(std::vector<Vector3>(4, Vector3(0, 0, 1)));
    m.SetSubMeshCount(2);
    m.SetSubMeshTriangles(0, std::vector<int>{0, 1, 2});
    m.SetSubMeshTriangles(1, std::vector<int>{0, 2, 3});
}

TEST(MeshCombineTest, PlacesEverySourceInWorldSpaceAndMergesSubmeshes) {
    Mesh a, b;
    TwoSubmeshQuad(a);
    TwoSubmeshQuad(b);
    // The quarter turn about y takes +x to -z and +z to +x, so b's (1, 0, 0) becomes (0, 0, -1)
    // and then (10, 0, -1) after the move.
    const Matrix4x4 moved = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3::one);
    const std::vector<CombineInstance> sources{{&a, 1, Matrix4x4::identity}, {&b, 0, moved}};
    Mesh out;
    out.CombineMeshes(sources);
    ASSERT_EQ(out.vertexCount(), 8);  // whole vertex arrays of both sources
    EXPECT_EQ(out.subMeshCount(), 1);
    // Submesh 1 of a keeps 0, 2, 3 since it starts at vertex 0; submesh 0 of b is shifted by a's
    // four vertices, so 0, 1, 2 becomes 4, 5, 6.
    EXPECT_EQ(out.triangles(), (std::vector<int>{0, 2, 3, 4, 5, 6}));
    const Vector3 p = out.vertices()[5];  // b's (1, 0, 0) rotated and moved
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.z, -1, 1e-5f);
    EXPECT_NEAR(out.normals()[5].x, 1, 1e-5f);  // (0, 0, 1) turned by the rotation
    EXPECT_EQ(out.indexFormat(), IndexFormat::UInt16);
    // The turn maps z to x and b is flat at z = 0, so all of b lies at x = 10.
    EXPECT_NEAR(out.bounds().max().x, 10, 1e-5f);

    // The first source is valid and only the second names a submesh past the end, so all sources
    // must be checked before the output is touched.
    const std::vector<CombineInstance> bad{{&a, 0, Matrix4x4::identity}, {&b, 2, Matrix4x4::identity}};
    EXPECT_THROW(out.CombineMeshes(bad), std::invalid_argument);
    EXPECT_EQ(out.vertexCount(), 8);  // unchanged
    const std::vector<CombineInstance> missing{{nullptr, 0, Matrix4x4::identity}};
    EXPECT_THROW(out.CombineMeshes(missing), std::invalid_argument);
}

TEST(MeshCombineTest, LargeResultsSelectThirtyTwoBitIndices) {
    Mesh big;
    // One source of 40,000 vertices still fits 16-bit indices, which reach 65,535, but two
    // together do not. The last index becomes 39,999 + 40,000 = 79,999.
    big.SetVertices(std::vector<Vector3>(40'000));
    big.SetTriangles({0, 1, 39'999});
    const std::vector<CombineInstance> two{{&big, 0, Matrix4x4::identity}, {&big, 0, Matrix4x4::identity}};
    Mesh out;
    out.CombineMeshes(two);
    EXPECT_EQ(out.vertexCount(), 80'000);
    EXPECT_EQ(out.indexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(out.triangles().back(), 79'999);
}

TEST(MeshCombineTest, TangentsTurnWithTheSourceAndColoursAreCopied) {
    Mesh a, b;
    TwoSubmeshQuad(a);
    TwoSubmeshQuad(b);
    a.SetTangents(std::vector<Vector4>(4, Vector4(1, 0, 0, -1)));
    b.SetTangents(std::vector<Vector4>(4, Vector4(0, 0, 1, 1)));
    a.SetColors(std::vector<Color>(4, Color::red));
    b.SetColors({Color::green, Color::blue, Color::white, Color::black});
    // A quarter turn about y with a non-uniform scale: the tangent is turned, then normalised.
    const Matrix4x4 turned = Matrix4x4::TRS(Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(3, 1, 1));
    const std::vector<CombineInstance> sources{{&a, 0, turned}, {&b, 1, Matrix4x4::identity}};
    Mesh out;
    out.CombineMeshes(sources);
    ASSERT_EQ(out.tangents().size(), 8u);
    const Vector4 t = out.tangents()[0];  // (1, 0, 0) scaled by 3, then turned to (0, 0, -1)
    EXPECT_NEAR(t.x, 0, 1e-5f);
    EXPECT_NEAR(t.z, -1, 1e-5f);
    // The w component is a sign, not a direction, so it passes through the transform unchanged.
    EXPECT_EQ(t.w, -1);
    EXPECT_EQ(out.tangents()[4], Vector4(0, 0, 1, 1));
    EXPECT_EQ(out.colors()[0], Color::red);
    // Vertex 6 of the result is b's vertex 2, after the four vertices of a.
    EXPECT_EQ(out.colors()[6], Color::white);

    // A channel one source lacks is dropped.
    Mesh plain;
    TwoSubmeshQuad(plain);
    const std::vector<CombineInstance> mixed{{&a, 0, Matrix4x4::identity}, {&plain, 0, Matrix4x4::identity}};
    out.CombineMeshes(mixed);
    // The output still held tangents and colours from the combine above, so dropping a channel
    // also means emptying what was there.
    EXPECT_TRUE(out.tangents().empty());
    EXPECT_TRUE(out.colors().empty());
    EXPECT_EQ(out.normals().size(), 8u);
}

TEST(MeshCombineTest, WritesIntoTheStorageItHoldsAndCanCombineItself) {
    Mesh quad;
    TwoSubmeshQuad(quad);
    const Matrix4x4 up = Matrix4x4::Translate(Vector3(0, 2, 0));
    const std::vector<CombineInstance> two{{&quad, 0, Matrix4x4::identity}, {&quad, 1, up}};
    Mesh fresh;
    fresh.CombineMeshes(two);

    // Storage handed over holding other content: overwritten in place, nothing of it left over.
    Mesh reused;
    MeshArrays storage;
    // The sizes match the result exactly: two quads of four vertices and two triangles of three
    // indices. No array then needs to grow, which the pointer comparison below relies on.
    storage.vertices.assign(8, Vector3(7, 7, 7));
    storage.normals.assign(8, Vector3(7, 7, 7));
    storage.uv.assign(8, Vector2(7, 7));
    storage.triangles.reserve(6);
    reused.SwapArrays(storage);
    // Taken after the swap, so it is the address of the buffer handed over.
    const Vector3* positions = reused.vertices().data();
    reused.CombineMeshes(two);
    EXPECT_EQ(reused.vertices().data(), positions);
    EXPECT_EQ(reused.vertices(), fresh.vertices());
    EXPECT_EQ(reused.normals(), fresh.normals());
    // Neither source has uv, so the eight stale values must go even though their count would fit.
    EXPECT_TRUE(reused.uv().empty());
    EXPECT_EQ(reused.triangles(), fresh.triangles());
    EXPECT_EQ(reused.bounds().min(), fresh.bounds().min());
    EXPECT_EQ(reused.bounds().max(), fresh.bounds().max());

    // A mesh that is one of its own sources reads its old arrays while the new ones are written.
    const std::vector<CombineInstance> self{{&reused, 0, Matrix4x4::identity}, {&quad, 0, up}};
    reused.CombineMeshes(self);
    ASSERT_EQ(reused.vertexCount(), 12);
    EXPECT_EQ(reused.vertices()[5], fresh.vertices()[5]);
    EXPECT_EQ(reused.vertices()[9], Vector3(1, 2, 0));
    EXPECT_EQ(reused.triangles(), (std::vector<int>{0, 1, 2, 4, 6, 7, 8, 9, 10}));
    EXPECT_NEAR(reused.bounds().max().y, 3, 1e-6f);
}

// A set of sources big enough to be split: every channel, varied sizes, submeshes and placings
// (rotations, non-uniform scales, a mirror).
struct ManySources {
    // Owns the meshes that the sources point to. Each mesh sits behind its own pointer, so its
    // address stays the same while the vector grows.
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<CombineInstance> sources;

    ManySources() {
        for (int m = 0; m < 7; ++m) {
            auto mesh = std::make_unique<Mesh>();
            // Sizes run from 900 to 3000 vertices, so chunks cannot be balanced by counting
            // sources alone.
            const int n = 900 + 350 * m;
            std::vector<Vector3> v(n), nrm(n);
            std::vector<Vector4> tan(n);
            std::vector<Color> col(n);
            std::vector<Vector2> uv(n);
            std::vector<BoneWeight> bw(n);
            for (int i = 0; i < n; ++i) {
                const float f = static_cast<float>(i);
                v[i] = Vector3(std::sin(f) * 3, f * 0.01f - m, std::cos(f * 0.7f));
                nrm[i] = Vector3(std::cos(f), 0.5f, std::sin(f)).normalized();
                tan[i] = Vector4(1, 0, 0, i % 2 ? 1.0f : -1.0f);
                col[i] = Color(f / n, 0, 1, 1);
                uv[i] = Vector2(f / n, 1 - f / n);
                bw[i].boneIndex0 = i % 3;
                bw[i].weight0 = 1;
            }
            mesh->SetVertices(v);
            mesh->SetNormals(nrm);
            mesh->SetTangents(tan);
            mesh->SetColors(col);
            mesh->SetUv(uv);
            mesh->SetBoneWeights(bw);
            mesh->SetSubMeshCount(2);
            std::vector<int> first, second;
            // Stepping by three flips the parity of i each time, so triangles alternate between
            // the two submeshes; one or two leftover vertices stay unused by any triangle.
            for (int i = 0; i + 2 < n; i += 3)
                (i % 2 ? second : first).insert((i % 2 ? second : first).end(), {i, i + 1, i + 2});
            mesh->SetSubMeshTriangles(0, first);
            mesh->SetSubMeshTriangles(1, second);
            meshes.push_back(std::move(mesh));
        }
        // Seven meshes and two submeshes share no common factor, so the 60 sources go through all
        // 14 pairings.
        for (int s = 0; s < 60; ++s) {
            // The mirror is tested first, so a multiple of both 5 and 3, such as 15, gets the
            // mirror and not the uniform scale.
            const Vector3 scale =
                s % 5 == 0 ? Vector3(-1, 2, 0.5f) : (s % 3 == 0 ? Vector3(2, 2, 2) : Vector3::one);
            sources.push_back({meshes[s % meshes.size()].get(), s % 2,
                               Matrix4x4::TRS(Vector3(s * 1.5f, -s * 0.25f, s % 4),
                                              Quaternion::Euler(s * 7.0f, s * 13.0f, 0), scale)});
        }
    }
};

// Runs the combine inside an arena, which caps how many threads its parallel work may use. With
// merge set the result has one submesh, otherwise one per source.
std::unique_ptr<Mesh> CombinedOnThreads(const std::vector<CombineInstance>& sources, int threads,
                                        bool merge) {
    auto out = std::make_unique<Mesh>();
    tbb::task_arena(threads).execute([&] { out->CombineMeshes(sources, merge); });
    return out;
}

TEST(MeshCombineTest, ChunksOfWholeSourcesCoverEverySourceOnce) {
    const ManySources set;
    size_t vertices = 0, indices = 0;
    // Totals are counted without the planner: a source adds its whole vertex array but only the
    // indices of the submesh it names.
    for (const CombineInstance& c : set.sources) {
        vertices += static_cast<size_t>(c.mesh->vertexCount());
        indices += static_cast<size_t>(c.mesh->GetSubMesh(c.subMeshIndex).indexCount);
    }
    CombineChunks chunks;
    chunks.Plan(set.sources, vertices, 4);
    ASSERT_EQ(chunks.count(), 4u);
    // Running totals of the sources passed so far. They carry over from chunk to chunk, so a gap,
    // an overlap or a reordering would make a later bound disagree.
    size_t v = 0, i = 0, s = 0;
    for (size_t c = 0; c < chunks.count(); ++c) {
        EXPECT_EQ(chunks.bound(c).source, s);
        EXPECT_EQ(chunks.bound(c).vertex, v);
        EXPECT_EQ(chunks.bound(c).index, i);
        ASSERT_LT(s, chunks.bound(c + 1).source);  // no empty chunk
        for (; s < chunks.bound(c + 1).source; ++s) {
            v += static_cast<size_t>(set.sources[s].mesh->vertexCount());
            i += static_cast<size_t>(set.sources[s].mesh->GetSubMesh(set.sources[s].subMeshIndex).indexCount);
        }
    }
    // One bound past the last chunk marks the end, so each chunk is the range between its own
    // bound and the next.
    EXPECT_EQ(chunks.bound(chunks.count()).source, set.sources.size());
    EXPECT_EQ(chunks.bound(chunks.count()).vertex, vertices);
    EXPECT_EQ(chunks.bound(chunks.count()).index, indices);

    chunks.Plan(set.sources, vertices, 1);  // one thread, or too few vertices: one chunk
    EXPECT_EQ(chunks.count(), 1u);
    // Eight threads are allowed here, but with the full vertex total as the last argument there is
    // still one chunk.
    chunks.Plan(set.sources, vertices, 8, vertices);
    EXPECT_EQ(chunks.count(), 1u);
    // An empty source list still gives one chunk, not zero.
    chunks.Plan({}, 0, 8);
    EXPECT_EQ(chunks.count(), 1u);
}

TEST(MeshCombineTest, ACombineSplitBetweenThreadsEqualsTheSequentialOne) {
    const ManySources set;
    for (const bool merge : {true, false}) {
        const std::unique_ptr<Mesh> onOne = CombinedOnThreads(set.sources, 1, merge);
        const std::unique_ptr<Mesh> onFour = CombinedOnThreads(set.sources, 4, merge);
        const Mesh &one = *onOne, &four = *onFour;
        ASSERT_GT(one.vertexCount(), static_cast<int>(4 * kCombineGrain));  // large enough to be split
        // Exact equality, with no tolerance: where the sources are split must not alter a single
        // float.
        EXPECT_EQ(four.vertices(), one.vertices());
        EXPECT_EQ(four.normals(), one.normals());
        EXPECT_EQ(four.tangents(), one.tangents());
        EXPECT_EQ(four.colors(), one.colors());
        EXPECT_EQ(four.uv(), one.uv());
        EXPECT_EQ(four.boneWeights(), one.boneWeights());
        EXPECT_EQ(four.triangles(), one.triangles());
        ASSERT_EQ(four.subMeshCount(), one.subMeshCount());
        EXPECT_EQ(four.subMeshCount(), merge ? 1 : static_cast<int>(set.sources.size()));
        for (int s = 0; s < one.subMeshCount(); ++s) {
            EXPECT_EQ(four.GetSubMesh(s).indexStart, one.GetSubMesh(s).indexStart);
            EXPECT_EQ(four.GetSubMesh(s).indexCount, one.GetSubMesh(s).indexCount);
        }
        // Minimum and maximum do not depend on how the vertices are grouped, so the bounds must
        // also agree exactly.
        EXPECT_EQ(four.bounds().min(), one.bounds().min());
        EXPECT_EQ(four.bounds().max(), one.bounds().max());
        EXPECT_EQ(four.indexFormat(), IndexFormat::UInt32);
        // The sequential result is the plain per-source placing.
        const CombineInstance& last = set.sources.back();
        const Vector3 placed = last.transform.MultiplyPoint3x4(last.mesh->vertices().back());
        EXPECT_NEAR(one.vertices().back().x, placed.x, 1e-3f);
        EXPECT_NEAR(one.vertices().back().y, placed.y, 1e-3f);
    }
}

TEST(TextureTest, GetPixelsReadsEveryPixelBottomRowFirst) {
    Texture2D t(2, 1);
    t.SetPixel(1, 0, Color(1, 0, 0, 1));
    const std::vector<Color> px = t.GetPixels();
    // In this single row, pixel (1, 0) is element 1. Pixel (0, 0) was never written and reads with
    // zero alpha.
    ASSERT_EQ(px.size(), 2u);
    EXPECT_EQ(px[1].r, 1);
    EXPECT_EQ(px[0].a, 0);
    // Once the texture is marked unreadable, reading it throws instead of returning empty or stale
    // pixels.
    t.SetReadable(false);
    EXPECT_THROW(t.GetPixels(), std::logic_error);
}

}  // namespace
}  // namespace Engine

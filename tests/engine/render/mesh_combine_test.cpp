#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace Engine {
namespace {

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
    const Matrix4x4 moved = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3::one);
    const std::vector<CombineInstance> sources{{&a, 1, Matrix4x4::identity}, {&b, 0, moved}};
    Mesh out;
    out.CombineMeshes(sources);
    ASSERT_EQ(out.vertexCount(), 8);  // whole vertex arrays of both sources
    EXPECT_EQ(out.subMeshCount(), 1);
    EXPECT_EQ(out.triangles(), (std::vector<int>{0, 2, 3, 4, 5, 6}));
    const Vector3 p = out.vertices()[5];  // b's (1, 0, 0) rotated and moved
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.z, -1, 1e-5f);
    EXPECT_NEAR(out.normals()[5].x, 1, 1e-5f);  // (0, 0, 1) turned by the rotation
    EXPECT_EQ(out.indexFormat(), IndexFormat::UInt16);
    EXPECT_NEAR(out.bounds().max().x, 10, 1e-5f);

    const std::vector<CombineInstance> bad{{&a, 0, Matrix4x4::identity}, {&b, 2, Matrix4x4::identity}};
    EXPECT_THROW(out.CombineMeshes(bad), std::invalid_argument);
    EXPECT_EQ(out.vertexCount(), 8);  // unchanged
    const std::vector<CombineInstance> missing{{nullptr, 0, Matrix4x4::identity}};
    EXPECT_THROW(out.CombineMeshes(missing), std::invalid_argument);
}

TEST(MeshCombineTest, LargeResultsSelectThirtyTwoBitIndices) {
    Mesh big;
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
    EXPECT_EQ(t.w, -1);
    EXPECT_EQ(out.tangents()[4], Vector4(0, 0, 1, 1));
    EXPECT_EQ(out.colors()[0], Color::red);
    EXPECT_EQ(out.colors()[6], Color::white);

    // A channel one source lacks is dropped.
    Mesh plain;
    TwoSubmeshQuad(plain);
    const std::vector<CombineInstance> mixed{{&a, 0, Matrix4x4::identity}, {&plain, 0, Matrix4x4::identity}};
    out.CombineMeshes(mixed);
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
    storage.vertices.assign(8, Vector3(7, 7, 7));
    storage.normals.assign(8, Vector3(7, 7, 7));
    storage.uv.assign(8, Vector2(7, 7));
    storage.triangles.reserve(6);
    reused.SwapArrays(storage);
    const Vector3* positions = reused.vertices().data();
    reused.CombineMeshes(two);
    EXPECT_EQ(reused.vertices().data(), positions);
    EXPECT_EQ(reused.vertices(), fresh.vertices());
    EXPECT_EQ(reused.normals(), fresh.normals());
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

TEST(TextureTest, GetPixelsReadsEveryPixelBottomRowFirst) {
    Texture2D t(2, 1);
    t.SetPixel(1, 0, Color(1, 0, 0, 1));
    const std::vector<Color> px = t.GetPixels();
    ASSERT_EQ(px.size(), 2u);
    EXPECT_EQ(px[1].r, 1);
    EXPECT_EQ(px[0].a, 0);
    t.SetReadable(false);
    EXPECT_THROW(t.GetPixels(), std::logic_error);
}

}  // namespace
}  // namespace Engine

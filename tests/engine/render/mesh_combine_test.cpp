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

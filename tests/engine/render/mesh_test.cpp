/*
 * Checks the rules that keep a mesh consistent: triangle indices stay within the vertices, and a
 * vertex channel is either empty or as long as the position array. The setters depend on each
 * other, so positions come first and a change of vertex count is refused while existing data would
 * no longer fit. Failed calls are followed by checks that the old content survived. The upload
 * counter shows how many changes were sent on, and swapping arrays replaces the content in one
 * step under the same rules.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/math/matrix4x4.h"

namespace Engine {
namespace {

TEST(MeshTest, TrianglesStayInsideTheVertexRange) {
    Mesh mesh;
    EXPECT_EQ(mesh.vertexCount(), 0);
    // Even index 0 is out of range while the mesh is empty.
    EXPECT_THROW(mesh.SetTriangles({0, 0, 0}), std::invalid_argument);  // no vertices yet
    mesh.SetVertices(std::vector<Vector3>(4, Vector3(1, 2, 3)));
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    // One list for each way to fail: an index equal to the vertex count, a negative index, and a
    // length that is not a multiple of three.
    const std::vector<int> bad[] = {{0, 1, 4}, {0, -1, 2}, {0, 1}};
    for (const auto& triangles : bad) EXPECT_THROW(mesh.SetTriangles(triangles), std::invalid_argument);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));  // unchanged by the failures
    // The triangles use index 3, so three vertices are too few; five are accepted because every
    // index stays valid.
    EXPECT_THROW(mesh.SetVertices(std::vector<Vector3>(3)), std::invalid_argument);
    mesh.SetVertices(std::vector<Vector3>(5));
    EXPECT_EQ(mesh.vertexCount(), 5);
}

TEST(MeshTest, UvIsNoneOrOnePerVertex) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(4));
    EXPECT_THROW(mesh.SetUv(std::vector<Vector2>(3)), std::invalid_argument);
    mesh.SetUv(std::vector<Vector2>(4, Vector2(0.5f, 1)));
    EXPECT_FLOAT_EQ(mesh.uv()[3].x, 0.5f);
    // Growing is refused as well, since four uv values cannot cover eight vertices. The uv must be
    // emptied first, as done below.
    EXPECT_THROW(mesh.SetVertices(std::vector<Vector3>(8)), std::invalid_argument);
    EXPECT_EQ(mesh.vertexCount(), 4);
    mesh.SetUv({});
    mesh.SetVertices(std::vector<Vector3>(8));
    EXPECT_EQ(mesh.vertexCount(), 8);
}

TEST(MeshTest, EveryVertexDataChangeIsOneUpload) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(4));
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    // Earlier setters may already have counted, so only the difference from here matters.
    const uint64_t before = mesh.uploadCount();
    const std::vector<Vector3> vertices(4, Vector3(1, 0, 2));
    const std::vector<Vector2> uv(4, Vector2(0.25f, 0.5f));
    mesh.SetVertexData(vertices, uv);
    EXPECT_EQ(mesh.uploadCount(), before + 1);
    EXPECT_EQ(mesh.vertices()[3], Vector3(1, 0, 2));
    EXPECT_FLOAT_EQ(mesh.uv()[2].y, 0.5f);
    // Mismatched lengths, or too few vertices for the triangles, change nothing.
    EXPECT_THROW(mesh.SetVertexData(vertices, std::vector<Vector2>(3)), std::invalid_argument);
    // The two lengths agree here, but the stored triangles still reach index 3, so the triangle
    // check has to run as well as the length check.
    EXPECT_THROW(mesh.SetVertexData(std::vector<Vector3>(3), std::vector<Vector2>(3)), std::invalid_argument);
    EXPECT_EQ(mesh.uploadCount(), before + 1);
    EXPECT_EQ(mesh.vertexCount(), 4);
}

TEST(MeshTest, EveryVertexChannelIsNoneOrOnePerVertex) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(4));
    EXPECT_THROW(mesh.SetNormals(std::vector<Vector3>(3)), std::invalid_argument);
    EXPECT_THROW(mesh.SetUv2(std::vector<Vector2>(5)), std::invalid_argument);
    EXPECT_THROW(mesh.SetBoneWeights(std::vector<BoneWeight>(1)), std::invalid_argument);
    EXPECT_THROW(mesh.SetTangents(std::vector<Vector4>(3)), std::invalid_argument);
    EXPECT_THROW(mesh.SetColors(std::vector<Color>(5)), std::invalid_argument);
    EXPECT_TRUE(mesh.tangents().empty());
    EXPECT_TRUE(mesh.colors().empty());
    mesh.SetTangents(std::vector<Vector4>(4, Vector4(1, 0, 0, -1)));
    mesh.SetColors(std::vector<Color>(4, Color::red));
    mesh.SetNormals(std::vector<Vector3>(4, Vector3(0, 1, 0)));
    mesh.SetBoneWeights(std::vector<BoneWeight>(4));
    mesh.SetBindposes({Matrix4x4::identity, Matrix4x4::identity});  // one per bone slot, any number
    // Channels of length four are present, so six vertices are refused through either setter, even
    // when the uv passed along matches.
    EXPECT_THROW(mesh.SetVertices(std::vector<Vector3>(6)), std::invalid_argument);
    EXPECT_THROW(mesh.SetVertexData(std::vector<Vector3>(6), std::vector<Vector2>(6)), std::invalid_argument);
    EXPECT_EQ(mesh.vertexCount(), 4);
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_TRUE(mesh.normals().empty());
    EXPECT_TRUE(mesh.tangents().empty());
    EXPECT_TRUE(mesh.colors().empty());
    EXPECT_TRUE(mesh.bindposes().empty());
    // Clearing removed the channels that had pinned the count to four, so six vertices are
    // accepted now.
    mesh.SetVertices(std::vector<Vector3>(6));
}

TEST(MeshTest, SubmeshesSplitTheIndexList) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(6));
    mesh.SetTriangles({0, 1, 2});
    // The existing three indices stay in submesh 0, and the two added submeshes start empty.
    mesh.SetSubMeshCount(3);
    const std::vector<int> second = {3, 4, 5, 0, 1, 2};
    // Submesh 2 is filled before submesh 1, so the later call has to insert six indices ahead of
    // it and move its start from 3 to 9.
    mesh.SetSubMeshTriangles(2, std::vector<int>{5, 4, 3});
    mesh.SetSubMeshTriangles(1, second);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(mesh.GetTriangles(1), second);
    EXPECT_EQ(mesh.GetSubMesh(2).indexStart, 9);
    EXPECT_THROW(mesh.SetSubMeshTriangles(1, std::vector<int>{0, 1, 6}), std::invalid_argument);
    EXPECT_THROW(mesh.GetTriangles(3), std::out_of_range);
    EXPECT_THROW(mesh.SetSubMeshCount(0), std::invalid_argument);
    // Lowering the count also removes the indices of the dropped submeshes, leaving the three of
    // submesh 0.
    mesh.SetSubMeshCount(1);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));
    mesh.SetTriangles({3, 4, 5});
    EXPECT_EQ(mesh.subMeshCount(), 1);
}

TEST(MeshTest, SwapArraysTakesConsistentArraysAndHandsTheOldOnesBack) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(3, Vector3(9, 9, 9)));
    MeshArrays arrays;
    arrays.vertices.assign(4, Vector3(1, 2, 3));
    arrays.uv.assign(4, Vector2(0.5f, 0.5f));
    // The arrays are wrong in one way at a time, and each fault is repaired before the next is
    // added, so each throw has a single cause.
    arrays.triangles = {0, 1, 4};
    const uint64_t uploads = mesh.uploadCount();
    EXPECT_THROW(mesh.SwapArrays(arrays), std::invalid_argument);  // index 4 of 4 vertices
    arrays.triangles = {0, 1, 3};
    arrays.normals.assign(3, Vector3());
    EXPECT_THROW(mesh.SwapArrays(arrays), std::invalid_argument);  // 3 normals for 4 vertices
    arrays.normals.clear();
    arrays.tangents.assign(5, Vector4());
    EXPECT_THROW(mesh.SwapArrays(arrays), std::invalid_argument);
    arrays.tangents.clear();
    arrays.colors.assign(2, Color());
    EXPECT_THROW(mesh.SwapArrays(arrays), std::invalid_argument);
    // None of the four refused swaps may upload or alter the mesh, which still has its three old
    // vertices.
    EXPECT_EQ(mesh.uploadCount(), uploads);
    EXPECT_EQ(mesh.vertexCount(), 3);
    arrays.colors.assign(4, Color::blue);
    mesh.SwapArrays(arrays);
    EXPECT_EQ(mesh.uploadCount(), uploads + 1);
    EXPECT_EQ(mesh.vertices()[3], Vector3(1, 2, 3));
    EXPECT_EQ(mesh.colors().size(), 4u);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 3}));
    // The caller gets the old arrays back and can reuse their memory for the next swap.
    EXPECT_EQ(arrays.vertices.size(), 3u);  // the previous positions
}

}  // namespace
}  // namespace Engine

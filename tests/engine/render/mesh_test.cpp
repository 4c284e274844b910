#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Engine {
namespace {

TEST(MeshTest, TrianglesStayInsideTheVertexRange) {
    Mesh mesh;
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_THROW(mesh.SetTriangles({0, 0, 0}), std::invalid_argument);  // no vertices yet
    mesh.SetVertices(std::vector<Vector3>(4, Vector3(1, 2, 3)));
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    const std::vector<int> bad[] = {{0, 1, 4}, {0, -1, 2}, {0, 1}};
    for (const auto& triangles : bad) EXPECT_THROW(mesh.SetTriangles(triangles), std::invalid_argument);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));  // unchanged by the failures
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
    EXPECT_THROW(mesh.SetVertices(std::vector<Vector3>(8)), std::invalid_argument);
    EXPECT_EQ(mesh.vertexCount(), 4);
    mesh.SetUv({});
    mesh.SetVertices(std::vector<Vector3>(8));
    EXPECT_EQ(mesh.vertexCount(), 8);
}

}  // namespace
}  // namespace Engine

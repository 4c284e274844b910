/*
 * Poses a three-vertex mesh with two bones and checks the baked positions. The bones are children
 * of the object that carries the renderer, and a baked vertex is the weighted sum of its positions
 * under each bone, where a bone applies its bind pose and then its current transform.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace Engine {
namespace {

TEST(SkinnedMeshRendererTest, BakeMeshPosesTheVerticesByTheirBones) {
    Runtime runtime;
    GameObject* body = GameObject::Create("Body");
    GameObject* bone0 = GameObject::Create("Bone0");
    GameObject* bone1 = GameObject::Create("Bone1");
    bone0->transform()->SetParent(body->transform(), false);
    bone1->transform()->SetParent(body->transform(), false);
    bone1->transform()->SetLocalPosition({0, 2, 0});
    auto* renderer = body->AddComponent<SkinnedMeshRenderer>();
    // Without a mesh the bake yields null, not an empty mesh.
    EXPECT_EQ(renderer->BakeMesh(), nullptr);

    auto mesh = std::make_unique<Mesh>();
    mesh->SetVertices({Vector3(1, 0, 0), Vector3(1, 2, 0), Vector3(1, 1, 0)});
    mesh->SetTriangles({0, 1, 2});
    // Indices left unset stand for bone 0, which on0 and half rely on for their first weight.
    BoneWeight on0, on1, half;
    on0.weight0 = 1;
    on1.boneIndex0 = 1;
    on1.weight0 = 1;
    half.boneIndex1 = 1;
    half.weight0 = half.weight1 = 0.5f;
    mesh->SetBoneWeights({on0, on1, half});
    // Bind poses: the bones' world-to-local at bind time (bone 1 at y = 2).
    mesh->SetBindposes({Matrix4x4::identity, Matrix4x4::Translate({0, -2, 0})});
    renderer->sharedMesh = mesh.get();
    renderer->bones = {bone0->transform(), bone1->transform()};

    bone1->transform()->SetLocalPosition({0, 5, 0});  // bone 1 moves up by 3
    Mesh* baked = renderer->BakeMesh();
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->vertices()[0], Vector3(1, 0, 0));
    EXPECT_EQ(baked->vertices()[1], Vector3(1, 5, 0));
    // Bone 0 leaves y at 1 and bone 1 gives 1 - 2 + 5 = 4, so equal weights yield 2.5.
    EXPECT_EQ(baked->vertices()[2], Vector3(1, 2.5f, 0));
    EXPECT_EQ(baked->triangles(), mesh->triangles());
    EXPECT_EQ(mesh->vertices()[1], Vector3(1, 2, 0));  // the shared mesh is untouched
}

}  // namespace
}  // namespace Engine

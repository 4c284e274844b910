/*
 * These tests check how AvatarInfo stores a skeleton and how MeshInfo ties a renderer to it, using
 * a hierarchy of six nodes. Avatar() builds a fresh copy on each call, so one copy can be recorded
 * with Initialize and another passed in later, and matching has to go by name. A bone's index is
 * its depth-first position from Bip01, while a global index counts from the avatar root. MeshInfo
 * keeps such bone indexes, and CharacterUtility::ReplaceMesh turns them back into transforms of
 * another body. Failures show up as empty results and captured log entries.
 */
#include "kestrune/characters/avatar/avatar_info.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/content/asset_loader.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "kestrune/characters/combining/character_utility.h"
#include "kestrune/integration/registration/application_types.h"

namespace Kestrune::Character {
namespace {

using Engine::GameObject;
using Engine::Transform;

class AvatarInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterApplicationTypes(Engine::TypeRegistry::Instance(), loaders);
        scene = &runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
    }
    static GameObject* Node(const char* name, GameObject* parent) {
        // Passing false keeps the local position when the node is attached. Siblings stay in
        // creation order, and the expected indexes depend on that.
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Avatar: Renderer, Bip01 (A (C), B).
    static GameObject* Avatar() {
        // The walk gives bone indexes Bip01 0, A 1, C 2 and B 3: C comes before B because a child
        // precedes its parent's next sibling. The global indexes are Avatar 0, Renderer 1, Bip01
        // 2, A 3, C 4 and B 5. A alone is moved, so its stored position can be told from a
        // default.
        GameObject* root = Node("Avatar", nullptr);
        Node("Renderer", root);
        GameObject* bip = Node("Bip01", root);
        GameObject* a = Node("A", bip);
        a->transform()->SetLocalPosition({0, 1, 0});
        Node("C", a);
        Node("B", bip);
        return root;
    }
    static std::vector<std::string> Names(const std::vector<Transform*>& nodes) {
        std::vector<std::string> names;
        for (const Transform* t : nodes) names.push_back(t ? t->gameObject()->name() : "<none>");
        return names;
    }

    // Declared before the runtime, so the capture is constructed first and outlives it.
    Engine::LogCapture log;
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

TEST_F(AvatarInfoTest, InitializeListsTheSkeletonDepthFirstAndReadsItBack) {
    AvatarInfo authored;
    authored.Initialize(Avatar());
    AvatarInfo info;
    // Only the bytes are handed over, so what follows can come from nowhere but the chunk. Nothing
    // is decoded until BoneInfo() is first called, which is why HasBoneInfo() is still false on
    // the next line.
    info.serializedChunk = authored.serializedChunk;
    EXPECT_FALSE(info.HasBoneInfo());
    std::vector<std::string> bones;
    for (const BoneSkeleton& b : info.BoneInfo()) bones.push_back(b.name);
    EXPECT_EQ(bones, (std::vector<std::string>{"Bip01", "A", "C", "B"}));
    std::vector<std::string> nodes;
    for (const BoneSkeleton& b : info.GlobalInfo()) nodes.push_back(b.name);
    EXPECT_EQ(nodes, (std::vector<std::string>{"Avatar", "Renderer", "Bip01", "A", "C", "B"}));
    EXPECT_EQ(info.GetBoneSkeleton(1).position, Engine::Vector3(0, 1, 0));
    // A node outside Bip01 has a global index but no bone index, and the lookup gives -1. With
    // four bones and six nodes, 4 and 6 are the first indexes past the end, and they give an empty
    // name.
    EXPECT_EQ(info.GetBoneArrayIndex("C"), 2);
    EXPECT_EQ(info.GetBoneArrayIndex("Renderer"), -1);
    EXPECT_EQ(info.GetGlobalArrayIndex("Renderer"), 1);
    EXPECT_EQ(info.GetBoneName(3), "B");
    EXPECT_EQ(info.GetBoneName(-1), "");
    EXPECT_EQ(info.GetBoneName(4), "");
    EXPECT_EQ(info.GetGlobalName(6), "");
}

TEST_F(AvatarInfoTest, AFailedReadLeavesTheListsAbsentAndReadsAgainLater) {
    AvatarInfo authored;
    authored.Initialize(Avatar());
    AvatarInfo info;
    info.SetName("Avatar_001_info");
    // Three bytes less cut into the last float of the global list. The bone list before it is
    // still complete, so this shows that it too is dropped when the second list fails.
    info.serializedChunk.assign(authored.serializedChunk.begin(), authored.serializedChunk.end() - 3);
    // A direct DeSerialize() passes the error on. The lookups below run into the same bad chunk
    // but log it under the asset's name and answer as if nothing were found.
    EXPECT_THROW(info.DeSerialize(), SkeletonChunkError);
    EXPECT_FALSE(info.HasBoneInfo());
    EXPECT_EQ(info.GetBoneArrayIndex("A"), -1);  // logged, nothing half read kept
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Avatar_001_info"));
    EXPECT_FALSE(info.GetBoneArray(Avatar()).has_value());
    // A failed read is not remembered, so the next lookup decodes the new bytes without a reset.
    info.serializedChunk = authored.serializedChunk;
    EXPECT_EQ(info.GetBoneArrayIndex("A"), 1);
    EXPECT_EQ(info.BoneInfo().size(), 4u);
}

TEST_F(AvatarInfoTest, BaseBonesAreMatchedByNameAndReorderedWhenNeeded) {
    AvatarInfo info;
    info.Initialize(Avatar());
    GameObject* body = Avatar();
    auto same = info.GetBoneArray(body);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(Names(*same), (std::vector<std::string>{"Bip01", "A", "C", "B"}));
    EXPECT_FALSE(log.Contains("order not match"));

    // B before A: reordered after the warning.
    GameObject* swapped = Avatar();
    // The walk over this body now gives Bip01, B, A, C. The result must still follow the stored
    // order, since meshes refer to bones by index.
    swapped->transform()->Find("Bip01/B")->SetSiblingIndex(0);
    auto reordered = info.GetBoneArray(swapped);
    ASSERT_TRUE(reordered.has_value());
    EXPECT_EQ(Names(*reordered), (std::vector<std::string>{"Bip01", "A", "C", "B"}));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "baseAvatar and boneNames order not match"));

    // A bone of another name: no answer.
    GameObject* renamed = Avatar();
    // The bone count stays at four, so it is the name that makes the match fail and not the
    // length.
    renamed->transform()->Find("Bip01/B")->gameObject()->SetName("D");
    EXPECT_FALSE(info.GetBoneArray(renamed).has_value());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "baseAvatar and boneNames not match"));

    // Picking by index, also from a reordered body; an index outside the list gives nothing.
    auto picked = info.GetBoneArray(swapped, std::vector<int>{3, 0});
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(Names(*picked), (std::vector<std::string>{"B", "Bip01"}));
    // 4 is one past the last bone. A single bad index discards the whole answer, including the
    // valid 0, so callers never get a shortened list.
    EXPECT_FALSE(info.GetBoneArray(body, std::vector<int>{0, 4}).has_value());
    EXPECT_FALSE(info.GetBoneArray(body, std::vector<int>{-1}).has_value());
    EXPECT_FALSE(info.GetBoneArray(nullptr, std::vector<int>{0}).has_value());

    auto global = info.GetGlobalArray(body);
    ASSERT_TRUE(global.has_value());
    EXPECT_EQ(global->size(), 6u);
}

TEST_F(AvatarInfoTest, SetAvatarTPosPutsTheStoredPoseBack) {
    AvatarInfo info;
    info.Initialize(Avatar());
    GameObject* body = Avatar();
    Transform* a = body->transform()->Find("Bip01/A");
    // Position and scale are both disturbed on a body other than the recorded one, so the values
    // restored below must come from the stored skeleton.
    a->SetLocalPosition({5, 5, 5});
    a->SetLocalScale({2, 2, 2});
    info.SetAvatarTPos(*info.GetBoneArray(body));
    EXPECT_EQ(a->localPosition(), Engine::Vector3(0, 1, 0));
    EXPECT_EQ(a->localScale(), Engine::Vector3(1, 1, 1));
}

TEST_F(AvatarInfoTest, MeshInfoIndexesTheRendererBonesAndReplaceMeshAppliesThem) {
    AvatarInfo info;
    info.Initialize(Avatar());
    GameObject* authoring = Avatar();
    auto* renderer =
        authoring->transform()->Find("Renderer")->gameObject()->AddComponent<Engine::SkinnedMeshRenderer>();
    // The test owns the mesh and the renderers receive a plain pointer, so it has to stay alive
    // until the last check.
    auto mesh = std::make_unique<Engine::Mesh>();
    renderer->sharedMesh = mesh.get();
    renderer->rootBone = authoring->transform()->Find("Bip01");
    renderer->localBounds = Engine::Bounds({0, 1, 0}, {2, 2, 2});
    GameObject* stray = GameObject::Create("Stray");
    // The middle slot points at a transform outside the avatar. It keeps its place as -1 and is
    // logged, because dropping it would move later slots away from the bone numbers in the mesh's
    // weights.
    renderer->bones = {authoring->transform()->Find("Bip01/A/C"), stray->transform(),
                       authoring->transform()->Find("Bip01")};
    MeshInfo meshInfo;
    meshInfo.Initialize(*renderer, authoring, info);
    EXPECT_EQ(meshInfo.boneIndexes, (std::vector<int>{2, -1, 0}));
    EXPECT_EQ(meshInfo.rootBoneIndex, 0);
    EXPECT_EQ(meshInfo.localBound, renderer->localBounds);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "slot bone doesn't exist: Stray"));

    // The unresolved slot is taken out so that each index names a bone: 2 becomes C and 0 becomes
    // Bip01 of the new body.
    meshInfo.boneIndexes = {2, 0};
    GameObject* body = Avatar();
    auto* target = body->AddComponent<Engine::SkinnedMeshRenderer>();
    CharacterUtility::ReplaceMesh(*target, &info, AvatarInfo::GetBaseBones(body), &meshInfo);
    EXPECT_EQ(target->sharedMesh.Get(), mesh.get());
    ASSERT_EQ(target->bones.size(), 2u);
    EXPECT_EQ(target->bones[0].Get(), body->transform()->Find("Bip01/A/C"));
    EXPECT_EQ(target->localBounds, meshInfo.localBound);
    // With no mesh info the renderer's mesh is cleared instead of being left as it was.
    CharacterUtility::ReplaceMesh(*target, &info, {}, nullptr);
    EXPECT_EQ(target->sharedMesh.Get(), nullptr);
}

TEST_F(AvatarInfoTest, ComputeBindPoseMapsTheRendererSpaceIntoEachActiveBone) {
    GameObject* avatar = Avatar();
    // Moving the renderer makes its space differ from the avatar's. A bind pose that ignored the
    // renderer would give z 0 instead of 2 below.
    avatar->transform()->Find("Renderer")->SetLocalPosition({0, 0, 2});
    // An inactive bone is left out, so the result has three entries in place of four.
    avatar->transform()->Find("Bip01/B")->gameObject()->SetActive(false);
    std::vector<Transform*> bones;
    std::vector<Engine::Matrix4x4> poses;
    Transform* root = AvatarInfo::ComputeBindPose(avatar, bones, poses);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "Bip01");
    EXPECT_EQ(Names(bones), (std::vector<std::string>{"Bip01", "A", "C"}));
    ASSERT_EQ(poses.size(), 3u);
    // A renderer-space point at the origin sits at (0, -1, 2) in A's space (A is 1 up).
    EXPECT_EQ(poses[1].MultiplyPoint3x4({0, 0, 0}), Engine::Vector3(0, -1, 2));
    // Both vectors still hold three entries from the call above. Without a skeleton the function
    // returns null and empties them, so no old bones remain.
    EXPECT_EQ(AvatarInfo::ComputeBindPose(Node("Empty", nullptr), bones, poses), nullptr);
    EXPECT_TRUE(bones.empty());
    EXPECT_TRUE(poses.empty());
}

TEST_F(AvatarInfoTest, TransformBoundsKeepsTheOrigin) {
    GameObject* from = GameObject::Create("From");
    GameObject* to = GameObject::Create("To");
    // The box reaches from -1 to 1 on each axis, and moving it by 10 gives 9 to 11 on x. Taking in
    // the origin then pulls the lower x down to 0, while y and z already contain it.
    from->transform()->SetPosition({10, 0, 0});
    const Engine::Bounds moved =
        MeshInfo::TransformBounds(Engine::Bounds({0, 0, 0}, {2, 2, 2}), *from->transform(), *to->transform());
    EXPECT_EQ(moved.min(), Engine::Vector3(0, -1, -1));  // united with the origin
    EXPECT_EQ(moved.max(), Engine::Vector3(11, 1, 1));
}

TEST_F(AvatarInfoTest, ShowInfosLogsTheSubmeshCountAndEveryChannelTheMeshHas) {
    using Engine::Vector2;
    using Engine::Vector3;
    using Engine::Vector4;
    // Each channel is one bit, so a case can combine them with |. The names count UV sets from
    // zero, as the log texts do, while the mesh setters count from one: kUv1 goes to SetUv2 and
    // kUv2 to SetUv3.
    enum Channel { kNormal = 1, kTangent = 2, kColor = 4, kUv = 8, kUv1 = 16, kUv2 = 32 };
    struct Case {
        int channels;
        int submeshes;
        // The complete log in order: the submesh count first, then one line for each channel
        // present. An extra line fails the comparison just as a missing one does.
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {0, 1, {"sub 1"}},
        {kNormal | kTangent | kColor | kUv | kUv1 | kUv2,
         2,
         {"sub 2", "has normal", "has tangent", "has color", "has uv", "has uv1", "has uv2"}},
        {kTangent, 1, {"sub 1", "has tangent"}},
        {kColor | kUv2, 3, {"sub 3", "has color", "has uv2"}},
        {kNormal | kUv1, 1, {"sub 1", "has normal", "has uv1"}},
    };
    for (const Case& c : cases) {
        Engine::Mesh mesh;
        // Three vertices are enough, and each channel is filled with three values to match them.
        mesh.SetVertices(std::vector<Vector3>(3));
        if (c.channels & kNormal) mesh.SetNormals(std::vector<Vector3>(3, Vector3(0, 1, 0)));
        if (c.channels & kTangent) mesh.SetTangents(std::vector<Vector4>(3, Vector4(1, 0, 0, 1)));
        if (c.channels & kColor) mesh.SetColors(std::vector<Engine::Color>(3, Engine::Color::white));
        if (c.channels & kUv) mesh.SetUv(std::vector<Vector2>(3));
        if (c.channels & kUv1) mesh.SetUv2(std::vector<Vector2>(3));
        if (c.channels & kUv2) mesh.SetUv3(std::vector<Vector2>(3));
        mesh.SetSubMeshCount(c.submeshes);
        MeshInfo info;
        info.mesh = &mesh;
        log.Clear();
        info.ShowInfos();
        std::vector<std::string> logged;
        for (const Engine::LogEntry& e : log.Entries()) logged.push_back(e.message);
        EXPECT_EQ(logged, c.want) << "channels " << c.channels;
    }
    // With no mesh assigned, ShowInfos returns without logging, not even a submesh count.
    MeshInfo empty;
    log.Clear();
    empty.ShowInfos();
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace Kestrune::Character

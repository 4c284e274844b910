/*
 * Exercises the baker's helper functions: child objects, staged initialisation, named singletons,
 * packed colours and image scaling, immediate GUI cells, mesh welding and log forwarding. Each
 * test gets a fresh runtime with one scene and calls the helpers directly, stepping the runtime
 * just where frames matter. The singleton and pixel tests clear what their static helpers hold
 * before they end, since that state isn't part of the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/immediate_gui/immediate_gui.h"
#include "engine/log/log_capture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/baker_utility/behaviors.h"
#include "kestrune/rendering/baker_utility/debug_util.h"
#include "kestrune/rendering/baker_utility/gfx_util.h"
#include "kestrune/rendering/baker_utility/gui_drawer.h"
#include "kestrune/rendering/baker_utility/mesh_util.h"
#include "kestrune/rendering/baker_utility/node_util.h"
#include "kestrune/rendering/baker_utility/register_types.h"

namespace mbk::util {
namespace {

using Engine::Color;

class BakerUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBakerUtilityTypes(Engine::TypeRegistry::Instance());
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
    }
    Engine::LogCapture log;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

TEST_F(BakerUtilityTest, NodeHelpersListMakeAndRemakeChildren) {
    Engine::GameObject* root = Engine::GameObject::Create("root", scene);
    Engine::Transform* a = CompUtil::Create(root->transform(), "a");
    Engine::Transform* b = CompUtil::Create(a, "b");
    b->gameObject()->SetActive(false);
    // The root gets a renderer too, yet the expected counts are 1 and 2: the search leaves out the
    // node it starts from. Inactive b is counted when the flag is true.
    root->AddComponent<Engine::MeshRenderer>();
    a->gameObject()->AddComponent<Engine::MeshRenderer>();
    b->gameObject()->AddComponent<Engine::MeshRenderer>();
    EXPECT_EQ(Mbk_NodeUtil::ListAllChildren(root->transform()).size(), 1u);  // b is inactive
    EXPECT_EQ(Mbk_NodeUtil::ListAllInChildren<Engine::MeshRenderer>(root->transform(), false).size(), 1u);
    EXPECT_EQ(Mbk_NodeUtil::ListAllInChildren<Engine::MeshRenderer>(root->transform(), true).size(), 2u);
    EXPECT_TRUE(Mbk_NodeUtil::ListAllChildren(nullptr).empty());
    EXPECT_EQ(Mbk_NodeUtil::ObjectDepth(root->transform()), 0);
    EXPECT_EQ(Mbk_NodeUtil::ObjectDepth(b), 2);
    // Depth counts parents, so a root has 0; -1 for null can't be mistaken for a real depth.
    EXPECT_EQ(Mbk_NodeUtil::ObjectDepth(nullptr), -1);

    // Moves the root away from the origin so that an identity pose in the world differs from an
    // identity pose under the parent, which would put the child at (5, 0, 0).
    root->transform()->SetPosition({5, 0, 0});
    Mbk_NodeUtil::CreateChild(root->transform(), "baked");
    Mbk_NodeUtil::CreateChild(root->transform(), "baked");
    // Two children share the name beforehand. Both must be gone straight after the call, with no
    // step in between, leaving the new one.
    Engine::Transform* fresh = Mbk_NodeUtil::RecreateChild(root->transform(), "baked");
    int named = 0;
    for (Engine::Transform* t : root->transform()->children()) named += t->gameObject()->name() == "baked";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(fresh->position(), Engine::Vector3(0, 0, 0));  // identity in the world
    EXPECT_EQ(fresh->parent(), root->transform());
}

TEST_F(BakerUtilityTest, BehavioursInitialiseEachStepOnce) {
    // Counts its callbacks, so a step that runs twice shows as 2 instead of passing unnoticed.
    struct Counting : BaseBehavior {
        int first = 0, second = 0, updates = 0;
        void OnInitFirst() override { ++first; }
        void OnInitSecond() override { ++second; }
        void OnUpdate() override { ++updates; }
    };
    Engine::GameObject* go = Engine::GameObject::Create("c", scene);
    auto* c = go->AddComponent<Counting>();
    EXPECT_EQ(c->first, 1);
    EXPECT_EQ(c->second, 0);
    // Attaching has already run the first step. Asking for the second state runs what is still
    // outstanding and doesn't repeat the first.
    c->DoInit(InitState::SecondInited);
    EXPECT_EQ(c->second, 1);
    runtime.Step();  // Start runs nothing more; Update runs
    EXPECT_EQ(c->first, 1);
    EXPECT_EQ(c->second, 1);
    EXPECT_EQ(c->updates, 1);

    auto* spin = go->AddComponent<AutoRotation>();
    spin->m_angleVelocity = 90;
    runtime.Step();
    runtime.Step();
    EXPECT_GT(std::abs(go->transform()->localEulerAngles().y), 0.01f);
}

TEST_F(BakerUtilityTest, SingletonsMakeOneObjectPerNameAndDestroyIt) {
    AutoRotation* a = Singletons::Get<AutoRotation>("spinner");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Singletons::Get<AutoRotation>("spinner"), a);
    EXPECT_EQ(a->gameObject()->name(), "spinner");
    // The Ref turns false once its object is destroyed, so it can be tested after Destroy, when
    // the raw pointer a must no longer be used.
    Engine::Ref<Engine::GameObject> go = a->gameObject();
    Singletons::Destroy("spinner");
    EXPECT_FALSE(go);
    Singletons::Destroy("nobody");  // nothing
    AutoRotation* again = Singletons::Get<AutoRotation>("spinner");
    EXPECT_NE(again, nullptr);
    // Empties the static registry so that the new spinner isn't carried over into another test's
    // runtime.
    Singletons::Clear();
}

TEST_F(BakerUtilityTest, PackedColoursAndWeightedAverage) {
    // Red sits in the highest byte and alpha in the lowest, so opaque red is FF 00 00 FF.
    EXPECT_EQ(Mbk_GfxUtil::ColorToInt(Color(1, 0, 0, 1)), 0xFF0000FFu);
    const Color red = Mbk_GfxUtil::IntToColor(0xFF0000FFu);
    EXPECT_NEAR(red.r, 1, 1e-6f);
    EXPECT_EQ(red.g, 0);
    EXPECT_NEAR(red.a, 1, 1e-6f);
    // Equal weights give the mean of each byte, rounded down: FF and 00 make 127.5, stored as 7F,
    // and the alpha bytes 00 and 01 make 00. Two zero weights, on the next line, yield the second
    // colour instead of dividing by zero.
    EXPECT_EQ(Mbk_GfxUtil::PixelWeightedAverage(0xFF00FF00u, 1, 0x00FF0001u, 1), 0x7F7F7F00u);
    EXPECT_EQ(Mbk_GfxUtil::PixelWeightedAverage(0x10203040u, 0, 0x50607080u, 0), 0x50607080u);  // t = 0
}

TEST_F(BakerUtilityTest, ResizeSamplesNearestAndShrinkAveragesBlocks) {
    std::vector<Color> src(16);
    // The red channel carries the pixel's index, so the result tells which source pixel was
    // sampled. Halving the size takes every second column and row: target (1,1) reads source
    // (2,2), index 2 * 4 + 2 = 10.
    for (int i = 0; i < 16; ++i) src[i] = Color(i / 255.0f, 0, 0, 1);
    std::vector<Color> dst(4);
    Mbk_GfxUtil::ImageResize(src, 4, 4, dst, 2, 2);
    const int expected[] = {0, 2, 8, 10};  // (0,0), (2,0), (0,2), (2,2)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(dst[i].r * 255, expected[i], 1e-3f);

    std::vector<Color> blocks(16, Color(1, 1, 1, 1));
    // The first block covers the indices 0, 1, 4 and 5. A plain mean would darken it to three
    // quarters; with pixel 0 replaced by its white neighbour it stays fully white.
    blocks[0] = Color(0, 0, 0, 0);  // transparent black, replaced by the next pixel
    // Pixels 2, 3, 6 and 7 form the second block, all opaque black, so its mean keeps full alpha.
    blocks[2] = Color(0, 0, 0, 1);
    blocks[3] = Color(0, 0, 0, 1);
    blocks[6] = Color(0, 0, 0, 1);
    blocks[7] = Color(0, 0, 0, 1);
    Mbk_GfxUtil::ImageShrink(blocks, 4, 4, dst, 2, 2);
    EXPECT_EQ(Mbk_GfxUtil::ColorToInt(dst[0]), 0xFFFFFFFFu);
    EXPECT_EQ(Mbk_GfxUtil::ColorToInt(dst[1]), 0x000000FFu);
    EXPECT_EQ(Mbk_GfxUtil::ColorToInt(dst[3]), 0xFFFFFFFFu);

    std::vector<Color> untouched(4, Color(0.5f, 0.5f, 0.5f, 0.5f));
    Mbk_GfxUtil::ImageShrink(src, 4, 4, untouched, 0, 2);  // zero width: nothing
    Mbk_GfxUtil::ImageResize(src, 4, 4, untouched, 2, 0);
    EXPECT_EQ(untouched[0].r, 0.5f);
    // Three pixels are too few for a 2 by 2 target, and also for the 4 by 4 source in the last
    // call. Both mismatches must throw before memory past the end is touched.
    std::vector<Color> small(3);
    EXPECT_THROW(Mbk_GfxUtil::ImageShrink(src, 4, 4, small, 2, 2), std::invalid_argument);
    EXPECT_THROW(Mbk_GfxUtil::ImageResize(small, 4, 4, dst, 2, 2), std::invalid_argument);
}

TEST_F(BakerUtilityTest, PixelsAreCachedUntilCleared) {
    Engine::Texture2D texture(1, 1);
    texture.SetPixel(0, 0, Color(1, 1, 1, 1));
    const auto* first = Mbk_GfxUtil::GetPixels(&texture);
    ASSERT_NE(first, nullptr);
    // Changes the texture after its pixels were cached. The same pointer and the old value must
    // come back, so callers have to clear the cache to see edits.
    texture.SetPixel(0, 0, Color(0, 0, 0, 1));
    EXPECT_EQ(Mbk_GfxUtil::GetPixels(&texture), first);
    EXPECT_EQ((*first)[0].r, 1);  // not refreshed
    Mbk_GfxUtil::ClearPixelsCache();
    EXPECT_EQ((*Mbk_GfxUtil::GetPixels(&texture))[0].r, 0);
    EXPECT_EQ(Mbk_GfxUtil::GetPixels(nullptr), nullptr);
    // The texture is a local about to go out of scope, so its cache entry is dropped first.
    Mbk_GfxUtil::ClearPixelsCache();
}

TEST_F(BakerUtilityTest, GuiCellsAndControls) {
    const Engine::Rect r = GUI_Drawer::GetDefRect(1, 2, 1, 1);
    EXPECT_EQ(r.x, 170);
    EXPECT_EQ(r.y, 90);
    EXPECT_EQ(r.width, 150);
    EXPECT_EQ(r.height, 30);
    runtime.Step();
    Engine::ImmediateGui::Clear();
    // The click is given before the controls are drawn, because a button of this kind decides
    // while it is drawn whether it was hit. The point lies inside the cell checked above, which
    // starts at (170, 90), and so misses the other two controls.
    Engine::ImmediateGui::Click(Engine::Vector2(175, 95));
    EXPECT_TRUE(GUI_Drawer::DrawBtn(1, "Bake", 2));
    GUI_Drawer::DrawLabel(0, "state", 0);
    // The toggle isn't clicked, so it hands back the value passed in.
    EXPECT_TRUE(GUI_Drawer::DrawToogle(0, true, "on", 1));
    ASSERT_EQ(Engine::ImmediateGui::Drawn().size(), 3u);
    EXPECT_EQ(Engine::ImmediateGui::Drawn()[0].text, "Bake");
}

TEST_F(BakerUtilityTest, SubMeshCentreAndWelding) {
    auto mesh = std::make_unique<Engine::Mesh>();
    // The centre is the middle of the bounds: x from -1 to 3 gives 1, y from 0 to 2 gives 1, z
    // from 0 to 4 gives 2. A mean of the corners would differ, and the vertex at (9, 9, 9) must
    // not count because submesh 0 doesn't use it.
    mesh->SetVertices({{-1, 0, 0}, {3, 2, 0}, {0, 0, 4}, {9, 9, 9}});
    mesh->SetSubMeshCount(2);
    mesh->SetSubMeshTriangles(0, std::vector<int>{0, 1, 2});
    const Engine::Vector3 c = MeshUtil::GetSubMeshCenter(*mesh, 0);
    EXPECT_EQ(c, Engine::Vector3(1, 1, 2));
    EXPECT_EQ(MeshUtil::GetSubMeshCenter(*mesh, 1), Engine::Vector3(0, 0, 0));  // no indices

    // A quad of two triangles with six unshared corners (four distinct), and a repeat.
    auto quad = std::make_unique<Engine::Mesh>();
    quad->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    quad->SetNormals(std::vector<Engine::Vector3>(6, Engine::Vector3(0, 0, 1)));
    // Corners 3 and 4 repeat 0 and 2, and corner 5 becomes the fourth distinct vertex. The second
    // triangle turns from 3, 4, 5 into 0, 2, 3, and the third is dropped as a repeat of the first.
    quad->SetTriangles({0, 1, 2, 3, 4, 5, 0, 1, 2});
    Engine::Mesh* simple = MeshUtil::SimpleMesh(*quad);
    EXPECT_EQ(simple->vertexCount(), 4);
    EXPECT_EQ(simple->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(simple->normals().size(), 4u);

    InternalMesh noNormals;  // welds by position alone
    noNormals.vertices = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    // Vertices 0 and 1 coincide, so the indices map 0 to 0, 1 to 0 and 2 to 1. The first two
    // triangles both become 0, 0, 1 and the later one goes; a triangle with two equal corners is
    // itself kept.
    noNormals.subMeshes = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    noNormals.Simplify();
    EXPECT_EQ(noNormals.vertices.size(), 2u);
    EXPECT_TRUE(noNormals.normals.empty());
    EXPECT_EQ(noNormals.subMeshes[0], (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(noNormals.subMeshes[1].empty());  // the same triangle once welded, across submeshes
    EXPECT_EQ(noNormals.subMeshes[2], (std::vector<int>{1, 0, 0}));  // a rotation is another triangle
}

TEST_F(BakerUtilityTest, LogForwarding) {
    // One step brings the frame number to 1, which LogAtFrame puts in brackets before the text.
    runtime.Step();
    Mbk_Debug::LogAtFrame("tick");
    Mbk_Debug::LogWarning("careful");
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, "[1]tick"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "careful"));
}

}  // namespace
}  // namespace mbk::util

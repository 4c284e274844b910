/*
 * Checks the map that draws all its icons as quads of one shared mesh above a single ground quad.
 * Assemble builds the objects from a template, UpdateMesh lays out the quads for a map size, and
 * the later icon calls edit working copies that are uploaded to the mesh at most once per frame.
 * The tests read the working copies to check positions, heights, headings and texture coordinates,
 * and the mesh itself to check uploads. Icon numbers run from 0 to 999, and icon i owns vertices
 * 4i to 4i + 3.
 */
#include "kestrune/characters/minimap/map_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/content/asset_loader.h"
#include "engine/core/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/minimap/map_manager_types.h"
#include "kestrune/characters/texture_atlas/texture_atlas.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Tolerance for positions computed in floats; it is a tenth of the 0.001 step between the lifts of
// neighboring icons, so a lift that is off by one icon still fails.
constexpr float kEps = 1e-4f;

// A loaded scene with the MapManager, and the template "MeshMap_Root" (camera, icon and ground
// holders) in a scene that is never loaded; the arrangement is built from it as on arrival.
struct MapFixture : ::testing::Test {
    // The type registry is shared by the whole process, so the types are registered once for the
    // suite and not for each test.
    static void SetUpTestSuite() {
        Engine::RegisterCoreTypes(Engine::TypeRegistry::Instance());
        RegisterMapManagerTypes(Engine::TypeRegistry::Instance());
    }
    MapFixture() {
        Engine::Scene& templates = runtime.scenes().CreateScene("Templates", 2);
        Engine::GameObject* root = Engine::GameObject::Create("Root", &templates);
        auto child = [&](const char* name) {
            Engine::GameObject* go = Engine::GameObject::Create(name, &templates);
            go->transform()->SetParent(root->transform());
            return go;
        };
        child("MapNode_Camera")->AddComponent<Engine::Camera>()->orthographic = true;
        child("MapNode_IconMesh")->AddComponent<Engine::MeshRenderer>();
        child("MapNode_GroundMesh")->AddComponent<Engine::MeshRenderer>();
        Engine::Scene& scene = runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single);
        map = Engine::GameObject::Create("MapManager", &scene)->AddComponent<MapManager>();
        map->Assemble(*root);
    }
    // The vertices of icon i.
    const Vector3* Icon(int i) const { return &map->IconVertices()[4 * i]; }
    // The mean of the four corners is unaffected by turning the quad about its middle.
    Vector3 Centre(int i) const { return (Icon(i)[0] + Icon(i)[1] + Icon(i)[2] + Icon(i)[3]) / 4.0f; }
    float Heading(int i) const {  // degrees from +z toward +x of the quad's forward direction
        // Corners 1 and 2 form the edge on the +z side of an unturned quad, so the line from the
        // centre to the middle of that edge points forward.
        const Vector3 f = (Icon(i)[1] + Icon(i)[2]) / 2.0f - Centre(i);
        // With x as the first argument the angle is 0 along +z and 90 along +x. Results lie
        // between -180 and 180, so a turn of 270 reads as -90.
        return std::atan2(f.x, f.z) * 57.29578f;
    }

    Engine::LogCapture log;
    Engine::Runtime runtime;
    MapManager* map = nullptr;
};

TEST_F(MapFixture, TheTemplateBecomesTheArrangement) {
    ASSERT_TRUE(map->rootObject);
    EXPECT_EQ(map->rootObject->name(), "MeshMap_Root");
    EXPECT_EQ(map->rootObject->transform()->parent(), map->transform());
    ASSERT_TRUE(map->mapCamera);
    ASSERT_TRUE(map->iconMesh);
    EXPECT_EQ(map->iconMesh->vertexCount(), 4000);
    // 1000 icons with two triangles of three indices each.
    EXPECT_EQ(map->iconMesh->triangles().size(), 6000u);
    // Indices 6 to 11 belong to icon 1, whose vertices are 4 to 7; its two triangles share the
    // diagonal from 4 to 6.
    EXPECT_EQ(
        (std::vector<int>(map->iconMesh->triangles().begin() + 6, map->iconMesh->triangles().begin() + 12)),
        (std::vector<int>{4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(map->groundMesh->vertexCount(), 4);
    // The filter must refer to the very mesh that receives the uploads, or the changes would not
    // be drawn.
    EXPECT_EQ(map->iconFilter->sharedMesh.Get(), map->iconMesh.Get());
    map->UpdateCameraOrthographicSize(80);
    map->UpdateCameraPosition(Vector3(1, 50, 2));
    EXPECT_EQ(map->mapCamera->orthographicSize, 80);
    EXPECT_EQ(map->cameraTransform->localPosition(), Vector3(1, 50, 2));
}

TEST_F(MapFixture, LayoutLiftsEachIconByItsNumber) {
    map->UpdateMesh(Vector2(512, 256));
    ASSERT_TRUE(map->hasWorkingCopies());
    for (int k = 0; k < 4; ++k) {
        // The lift is 0.001 per icon number: 0.01 for icon 10 and 0.003 for icon 3. Overlapping
        // icons therefore never lie in the same plane.
        EXPECT_NEAR(Icon(10)[k].y, 0.01f, kEps);
        EXPECT_EQ(Icon(0)[k].y, 0);
    }
    EXPECT_EQ(Icon(3)[2], Vector3(50, 0.003f, 50));
    const auto& ground = map->groundMesh->vertices();
    EXPECT_EQ(ground[0], Vector3(0, 0, 0));
    // The ground starts at the origin and corner 2 is the opposite one, at the full map size. The
    // corners go round as (0, 0), (0, 1), (1, 1), (1, 0).
    EXPECT_EQ(ground[2], Vector3(512, 0, 256));
    EXPECT_EQ(map->groundMesh->uv()[1], Vector2(0, 1));
    EXPECT_EQ(map->groundMesh->uv()[3], Vector2(1, 0));
    // The bounds come from the map size, half of 512 x 256 each way, and not from where the icons
    // happen to be.
    EXPECT_EQ(map->iconMesh->bounds().center, Vector3(256, 0, 128));
    EXPECT_EQ(map->iconMesh->bounds().extents, Vector3(256, 0.5f, 128));
}

TEST_F(MapFixture, IconsFollowPositionsHeightsAndHeadings) {
    map->mapScale = 2;
    map->mapOffset = Vector2(10, 20);
    map->UpdateMesh(Vector2(512, 256));
    // Positions are scaled and then shifted: 3 * 2 + 10 = 16 and 5 * 2 + 20 = 30. The y of 7 is
    // ignored and the icon keeps its lift of 0.004.
    map->UpdateIconPosition(4, Vector3(3, 7, 5));
    EXPECT_NEAR(Centre(4).x, 16, kEps);
    EXPECT_NEAR(Centre(4).z, 30, kEps);
    EXPECT_NEAR(Centre(4).y, 0.004f, kEps);

    // The height is added to the lift of 0.005, giving 2.005. Each call replaces the earlier
    // height, so 1 after -3 gives 1.005.
    map->UpdateIconHeight(5, 2);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Icon(5)[k].y, 2.005f, kEps);
    map->UpdateIconHeight(5, -3);  // a negative height keeps the lift
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Icon(5)[k].y, -2.995f, kEps);
    map->UpdateIconHeight(5, 1);
    EXPECT_NEAR(Icon(5)[0].y, 1.005f, kEps);

    map->UpdateIconRotation(4, 90);
    EXPECT_NEAR(Heading(4), 90, 0.01f);
    // UpdateIconRotation sets an absolute heading, so repeating it changes nothing.
    map->UpdateIconRotation(4, 90);
    EXPECT_NEAR(Heading(4), 90, 0.01f);
    EXPECT_NEAR(Centre(4).x, 16, kEps);  // turning keeps the centre
    // UpdateIconRotateAngle adds to the heading: 90 + 90 + 90 = 270, which Heading gives as -90.
    map->UpdateIconRotateAngle(4, 90);
    map->UpdateIconRotateAngle(4, 90);
    EXPECT_NEAR(Heading(4), -90, 0.01f);
    map->UpdateIconRotation(4, -45);
    EXPECT_NEAR(Heading(4), -45, 0.01f);
}

TEST_F(MapFixture, IconPicturesComeFromTheAtlas) {
    map->UpdateMesh(Vector2(100, 100));
    TextureAtlas atlas;
    // Two entries share a name and the first one wins; the second would give the icon the whole
    // atlas.
    atlas.rectInfos = {{"npc", Engine::Rect(0.25f, 0.5f, 0.125f, 0.125f)}, {"npc", Engine::Rect(0, 0, 1, 1)}};
    map->iconAtlas = &atlas;
    map->UpdateIconTexture(2, "npc");
    const auto& uv = map->IconUVs();
    // Icon 2 starts at vertex 8. The rectangle begins at (0.25, 0.5) and is 0.125 wide and high,
    // so its far corner is (0.375, 0.625).
    EXPECT_EQ(uv[8], Vector2(0.25f, 0.5f));
    EXPECT_EQ(uv[9], Vector2(0.25f, 0.625f));
    EXPECT_EQ(uv[10], Vector2(0.375f, 0.625f));
    EXPECT_EQ(uv[11], Vector2(0.375f, 0.5f));
    map->UpdateIconTexture(2, "missing");
    // An unknown name sets the coordinates to zero instead of keeping the previous picture.
    EXPECT_EQ(uv[10], Vector2(0, 0));
    // The atlas is a local and is destroyed before the fixture, so the map must not keep pointing
    // to it.
    map->iconAtlas = nullptr;
}

TEST_F(MapFixture, ChangesOfAFrameCostOneUpload) {
    map->UpdateMesh(Vector2(100, 100));
    // A step before the first reading keeps uploads caused by the layout out of the count.
    runtime.Step();
    const uint64_t start = map->iconMesh->uploadCount();
    runtime.Step();
    EXPECT_EQ(map->iconMesh->uploadCount(), start);  // nothing changed
    // Three changes to three icons only mark the mesh as changed; the next step uploads them
    // together.
    map->UpdateIconPosition(1, Vector3(3, 0, 3));
    map->UpdateIconHeight(2, 4);
    map->UpdateIconRotation(3, 45);
    EXPECT_EQ(map->iconMesh->uploadCount(), start);
    runtime.Step();
    EXPECT_EQ(map->iconMesh->uploadCount(), start + 1);
    // Vertex 8 belongs to icon 2, whose height was changed, so the mesh now holds what the working
    // copy holds.
    EXPECT_EQ(map->iconMesh->vertices()[4 * 2].y, map->IconVertices()[4 * 2].y);
    runtime.Step();
    EXPECT_EQ(map->iconMesh->uploadCount(), start + 1);
}

TEST_F(MapFixture, BadIconNumbersAndEarlyCallsAreErrorsButFollowCallsSkip) {
    EXPECT_THROW(map->UpdateIconPosition(0, Vector3::zero), std::logic_error);  // no layout yet
    // The static follow calls do nothing where the direct ones throw, both before the layout and
    // for bad numbers.
    MapManager::FollowIconPosition(0, Vector3(1, 0, 1));                        // skipped
    MapManager::FollowIconRotation(0, 30);
    map->UpdateMesh(Vector2(100, 100));
    for (int bad : {-1, 1000, 5000}) {
        EXPECT_THROW(map->UpdateIconHeight(bad, 1), std::out_of_range) << bad;
        MapManager::FollowIconPosition(bad, Vector3::zero);  // skipped
    }
    // Neither the layout nor a refused call leaves an upload pending.
    EXPECT_FALSE(map->isIconDirty());
    // A link may also be -1, although that is not an icon number.
    for (int good : {-1, 0, 999}) EXPECT_NO_THROW(MapManager::CheckIconLink(good));
    for (int bad : {-2, 1000}) EXPECT_THROW(MapManager::CheckIconLink(bad), std::out_of_range);
    MapManager::FollowIconPosition(7, Vector3(1, 0, 2));
    EXPECT_NEAR(Centre(7).x, 1, kEps);
    EXPECT_TRUE(map->isIconDirty());
}

TEST(MapScriptTest, ScriptsSeeTheMapAndTheAtlas) {
    Testing::AppVM app;
    EXPECT_EQ(app.Lua("return tostring(MapManager.Instance.rootObject)"), "nil");
    const std::string early = app.Lua("MapManager.Instance:UpdateIconHeight(3, 1)");
    EXPECT_NE(early.find("not laid out"), std::string::npos) << early;
    // The map is still not laid out here, yet the range error is the one reported: the number is
    // checked first.
    const std::string bad = app.Lua("MapManager.Instance:UpdateIconHeight(1000, 1)");
    EXPECT_NE(bad.find("outside 0..999"), std::string::npos) << bad;
    // These calls must work without the template's objects, since rootObject is nil in this
    // program.
    EXPECT_EQ(
        app.Lua("MapManager.Instance:RefreshIconMesh() MapManager.Instance:UpdateMesh(Vector2.New(4, 4)) "
                "MapManager.Instance:UpdateCameraOrthographicSize(3) "
                "MapManager.Instance:UpdateCameraPosition(Vector3.zero) return 'ok'"),
        "ok");

    TextureAtlas atlas;
    atlas.rectInfos = {{"a", Engine::Rect(0.25f, 0.5f, 0.125f, 0.125f)}};
    app.vm.SetGlobal("atlas", &atlas);
    // The vector holds the size first and the position second: width, height, x, y.
    EXPECT_EQ(
        app.Lua("local v = atlas:GetRectVector4('a') return v.x .. ',' .. v.y .. ',' .. v.z .. ',' .. v.w"),
        "0.125,0.125,0.25,0.5");
    EXPECT_EQ(app.Lua("local v = atlas:GetRectVector4('b') return v.x + v.y + v.z + v.w"), "0");
    EXPECT_EQ(app.Lua("return atlas:GetRect('a').width"), "0.125");
    // Lists seen from scripts start at 1, so this is the first entry.
    EXPECT_EQ(app.Lua("return atlas.rectInfos[1].name"), "a");
}

}  // namespace
}  // namespace Kestrune

/*
 * Runs Lua chunks through the application's script host and checks both what they return and what
 * they change in the engine. The suite saves one navmesh to a temporary folder; before each test
 * the host is initialised and the file's path is put in the global MESH. Results come back from
 * Lua as one string and errors as their message text, so the checks compare plain text. The shadow
 * test also reads the C++ renderer after its scripts have run.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/characters/scene_objects/scene_object_control.h"
#include "tests/characters/support/fake_navigation_module.h"
#include "tests/characters/support/navmesh_scenes.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune::Navigation::Tests {
namespace {

// Scripts use the navigation and scene classes through the application's own host.
class CharactersScriptTest : public ::testing::Test, protected Testing::HostFixture {
protected:
    static void SetUpTestSuite() {
        folder_ = TempFolder("script");
        SaveNavMeshFile(BuildNavMesh(PlaneWithWall(), SmallTiles()), folder_ / "wall.bin");
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }
    void SetUp() override {
        ASSERT_NE(KesLua::Initialize(), nullptr);
        Vm().SetGlobal("MESH", (folder_ / "wall.bin").string());
    }
    Engine::Script::LuaVM& Vm() { return *KesLua::Instance()->vm(); }
    // Takes the first returned value, so a chunk has to return something; that is why the shadow
    // scripts end in return 0.
    std::string Run(const std::string& code) { return Vm().DoString(code).at(0).ToString(); }
    std::string ErrorOf(const std::string& code) {
        try {
            Vm().DoString(code);
        } catch (const Engine::Script::ScriptError& e) {
            return e.Message();
        }
        // Contains none of the texts the tests search for, so a script that runs without an error
        // makes find give npos and fails the check.
        return "no error";
    }

    RestoreNativeModule restore;
    static inline fs::path folder_;
};

TEST_F(CharactersScriptTest, NavigationFromScripts) {
    // The points are used straight after GetPath, so the callback has to run before that call
    // returns; otherwise points is still nil and #points raises an error. The first obstacle gets
    // key 0, and removing key -1 must raise no error.
    EXPECT_EQ(Run(R"(
        local N = Kestrune.Navigation.KesNavigation
        local before = tostring(N.IsLoadNavMeshData)
        N.Initialize(MESH)
        local points
        N.GetPath(Vector3.New(-5, 0, 0), Vector3.New(5, 0, 0), function(path) points = path end)
        local over = N.GetHeight(Vector3.New(2, 1, 2), LuaOut.Vector3)
        local y = LuaOut.Vector3.value.y
        local clear = N.IsStraightThrough(Vector3.New(-5, 0, 7), Vector3.New(5, 0, 7), LuaOut.Vector3)
        local key = N.AddObstacle(Vector3.New(8, 0, -8), Vector3.New(0.5, 1, 0.5), 90)
        N.Update()
        N.RemoveObstacle(key)
        N.RemoveObstacle(-1)
        return table.concat({before, tostring(N.IsLoadNavMeshData), tostring(#points >= 3), tostring(points[1].x),
                             tostring(over), tostring(math.abs(y) < 0.25), tostring(clear), key}, ","))"),
              "false,true,true,-5,true,true,true,0");
    // The straight run at z = 7 from x = -5 to x = 5 is 10 long, and its list holds one point, not
    // two.
    EXPECT_EQ(Run(R"(
        local len = NavigationHelper.GetPathLength(Vector3.New(-5, 0, 7), Vector3.New(5, 0, 7))
        local pts = NavigationHelper.GetPathPoints(Vector3.New(-5, 0, 7), Vector3.New(5, 0, 7))
        return string.format("%.1f,%d", len, #pts))"),
              "10.0,1");
    // 128 is the first key above the accepted range.
    EXPECT_NE(ErrorOf("Kestrune.Navigation.KesNavigation.RemoveObstacle(128)").find("outside 0..127"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Kestrune.Navigation.KesNavigation.GetHeight(Vector3.New(0, 0, 0), 5)")
                  .find("bad argument #2"),
              std::string::npos);
}

TEST_F(CharactersScriptTest, ScriptsSwitchTreeShadows) {
    Engine::GameObject* go = Engine::GameObject::Create("SceneObjects");
    auto* control = go->AddComponent<SceneObjectControl>();
    auto* tree = Engine::GameObject::Create("Tree")->AddComponent<Engine::MeshRenderer>();
    control->treeMeshRenderers.emplace_back(tree);
    Vm().SetGlobal("control", static_cast<Engine::Object*>(control));
    Run(R"(local s = SceneObjectControlSystem.Instance
           s:AddSceneObjectControl(control)
           s:SetTreeShadowEnable(false)
           return 0)");
    EXPECT_EQ(tree->shadowCastingMode, Engine::ShadowCastingMode::Off);
    // After the scene change the system must no longer reach the control added before it:
    // switching shadows on leaves this tree at Off.
    Run("SceneObjectControlSystem.Instance:OnSceneChange() "
        "SceneObjectControlSystem.Instance:SetTreeShadowEnable(true) return 0");
    EXPECT_EQ(tree->shadowCastingMode, Engine::ShadowCastingMode::Off);
}

}  // namespace
}  // namespace Kestrune::Navigation::Tests

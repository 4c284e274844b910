/*
 * Checks that Lua scripts can call the engine's physics queries and get usable results back. SetUp
 * registers the application's types, exposes them to the Lua machine and builds a small scene; the
 * tests then run script text and compare one returned string. The expected numbers all follow from
 * the geometry laid out in SetUp.
 */
#include <gtest/gtest.h>

#include "engine/content/asset_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/physics/collision/physics.h"
#include "engine/physics/collision/plane_collider.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/application_types.h"

namespace Engine::PhysicsTests {
namespace {

// Physics queries from a machine that has the application's registration.
class PhysicsScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kestrune::RegisterApplicationTypes(types, loaders);
        // The registry has to be filled before this call, since the machine takes its types from
        // it.
        vm.RegisterTypes(types);
        Scene& scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(scene, LoadSceneMode::Single, true);
        GameObject* ground = GameObject::Create("Ground");
        ground->SetLayer(8);
        ground->AddComponent<PlaneCollider>();
        GameObject* crate = GameObject::Create("Crate");
        // With a size of 2 and its centre at height 1, the crate spans y from 0 to 2 and x and z
        // from -1 to 1, standing on the ground at y = 0.
        crate->transform()->SetPosition({0, 1, 0});
        crate->AddComponent<BoxCollider>()->size = {2, 2, 2};
        Physics::SyncTransforms();
    }
    // Only the first result is used, so scripts join their values into a single string.
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const Script::ScriptError& e) {
            return e.Message();
        }
        return "no error";
    }

    TypeRegistry types;
    AssetLoaderRegistry loaders;
    Runtime runtime;
    // Declared last and so destroyed first, while the runtime and the registries still exist.
    Script::LuaVM vm;
};

TEST_F(PhysicsScriptTest, RaycastFillsTheOutHolder) {
    // The ray starts at y = 10 and meets the crate's top at y = 2, hence a distance of 8 and an
    // upward normal. The last value shows that LuaOut.RaycastHit gives the same holder when read
    // again.
    EXPECT_EQ(Run(R"(
        local P = Engine.Physics
        local hitHolder = LuaOut.RaycastHit
        local ok = P.Raycast(Vector3.New(0, 10, 0), Vector3.New(0, -1, 0), hitHolder, 20, P.AllLayers)
        local h = hitHolder.value
        return table.concat({tostring(ok), string.format("%.2f", h.point.y), string.format("%.0f", h.normal.y),
                             string.format("%.2f", h.distance), h.collider.gameObject.name, h.transform.gameObject.name,
                             tostring(LuaOut.RaycastHit == hitHolder)}, ","))"),
              "true,2.00,1,8.00,Crate,Crate,true");
    // At x = z = 5 the ray misses the crate and meets the ground after 10 units. A limit of 5 is
    // too short, mask 512 (1 << 9) leaves out the ground's layer 8, and 256 (1 << 8) selects it.
    EXPECT_EQ(Run(R"(
        local P = Engine.Physics
        return table.concat({tostring(P.Raycast(Vector3.New(5, 10, 5), Vector3.New(0, -1, 0))),
                             tostring(P.Raycast(Vector3.New(5, 10, 5), Vector3.New(0, -1, 0), 5)),
                             tostring(P.Raycast(Vector3.New(5, 10, 5), Vector3.New(0, -1, 0), 20, 512)),
                             tostring(P.Raycast(Vector3.New(5, 10, 5), Vector3.New(0, -1, 0), LuaOut.RaycastHit, 20, 256))}, ","))"),
              "true,false,false,true");
}

TEST_F(PhysicsScriptTest, RaycastAllAndOverlapSphereGiveTables) {
    // The small sphere spans y from 0.5 to 1.5, inside the crate and clear of the ground. The
    // larger one is centred on the ground and reaches x = 0.5, past the crate's side at x = 1, so
    // it finds both.
    EXPECT_EQ(Run(R"(
        local hits = Engine.Physics.RaycastAll(Vector3.New(0, 10, 0), Vector3.New(0, -1, 0), 20)
        local near = Engine.Physics.OverlapSphere(Vector3.New(0, 1, 0), 0.5)
        local both = Engine.Physics.OverlapSphere(Vector3.New(3, 0, 0), 2.5, Engine.Physics.AllLayers)
        return table.concat({#hits, hits[1].collider.gameObject.name, hits[2].collider.gameObject.name, #near, #both}, ","))"),
              "2,Crate,Ground,1,2");
    EXPECT_NE(ErrorOf("Engine.Physics.Raycast(Vector3.New(0, 1, 0), 3)").find("no overload"),
              std::string::npos);
}

}  // namespace
}  // namespace Engine::PhysicsTests

/*
 * Gives the mover tests their world: Ground supplies heights, the fake module supplies mesh
 * answers and paths, and a Lua table records what is reported to scripts. Tests set the module's
 * fields, create characters with Mover, then read changes and Sent.
 */
#pragma once
// A running script host over flat walkable ground (a plane on "SceneWalkable" at y = 0) and a
// navigation module whose answers the test sets.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/layer_mask.h"
#include "engine/physics/collision/physics.h"
#include "engine/physics/collision/plane_collider.h"
#include "engine/script/lua_vm.h"
#include "kestrune/characters/navigation_mover/navigation_mover.h"
#include "tests/characters/support/fake_navigation_module.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune::Navigation::Tests {

class MoverFixture : public ::testing::Test, protected Testing::HostFixture {
protected:
    void SetUp() override {
        // The layers are named before the ground object is put on number 8.
        ASSERT_TRUE(Engine::LayerMask::SetLayerName(8, "SceneWalkable"));
        ASSERT_TRUE(Engine::LayerMask::SetLayerName(9, "InvisibleWalkable"));
        ground = Engine::GameObject::Create("Ground");
        ground->SetLayer(8);
        ground->AddComponent<Engine::PlaneCollider>();
        ASSERT_NE(KesLua::Initialize(), nullptr);
        // Replaces the script side's receiver: each report is stored as "x,y,z", and Sent joins
        // them with spaces.
        Lua(R"(sent = {}
               Role = { SendPlayerMove = function(v) sent[#sent + 1] = string.format("%g,%g,%g", v.x, v.y, v.z) end })");
    }

    NavigationMover* Mover(Engine::Vector3 at, bool player = false) {
        Engine::GameObject* go = Engine::GameObject::Create("Mover");
        go->transform()->SetPosition(at);
        auto* mover = go->AddComponent<NavigationMover>();
        mover->isPlayer = player;
        // The handler is set after the object is placed, so placing is not counted. All movers of
        // a test share the one counter.
        mover->OnPositionChangeHandler = [this](Engine::Vector3) { ++changes; };
        return mover;
    }
    // The fake module's next path: a point 0 (the bridge puts the start there), then the nodes.
    void NextPath(std::initializer_list<Engine::Vector3> nodes) {
        // Clears nodes left from an earlier, longer path.
        std::fill(module->path.begin(), module->path.end(), 0.0f);
        // A value no test uses as a start, so it would stand out if it were not replaced.
        module->path[0] = 99;
        int i = 1;
        for (Engine::Vector3 p : nodes) {
            module->path[i * 3] = p.x, module->path[i * 3 + 1] = p.y, module->path[i * 3 + 2] = p.z;
            ++i;
        }
        // Counts point 0 too: two nodes give 3, and an empty list gives 1.
        module->pathCount = i;
    }
    void Lua(const std::string& code) { KesLua::Instance()->vm()->DoString(code); }
    std::string Sent() {
        return KesLua::Instance()->vm()->DoString("return table.concat(sent, ' ')").at(0).ToString();
    }
    static void Near(Engine::Vector3 a, Engine::Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    // Must stay declared before module: members are built in order and destroyed in reverse, so
    // the restore object exists before the fake is installed and outlives it.
    RestoreNativeModule restore;
    std::shared_ptr<FakeModuleState> module = UseFakeModule();
    Engine::GameObject* ground = nullptr;
    int changes = 0;
};

}  // namespace Kestrune::Navigation::Tests

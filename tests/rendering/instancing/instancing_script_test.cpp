/*
 * Uses the instancing classes from Lua and checks the outcome both as returned text and on the C++
 * manager. SetUp publishes a mesh and a material as globals and defines a Lua function that builds
 * a description from them. Each test then runs snippets through the application's VM, where a
 * raised error comes back as a string starting with "error:".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/lifecycle.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::InstancedRendering {
namespace {

class InstancingScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto m = std::make_unique<Engine::Mesh>();
        m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        m->SetTriangles({0, 1, 2});
        app.vm.SetGlobal("mesh", app.runtime.lifecycle().Adopt(std::move(m)));
        app.vm.SetGlobal(
            "mat", app.runtime.lifecycle().Adopt(std::make_unique<Engine::Material>("Tests/Instanced")));
        // The function is global, so later snippets can call it. The optional second argument
        // changes the number of matrices but not of positions: Instances(3, 2) passes 2 matrices
        // for 3 positions. One table serves as both matrix arrays.
        app.Lua(R"(
            IR = Kestrune.InstancedRendering
            function Instances(n, matrices)
                local m, p = {}, {}
                for i = 1, n do p[i] = Vector4.New(i, 0, 0, 1) end
                for i = 1, matrices or n do m[i] = Engine.Matrix4x4.identity end
                return IR.InstanceData.New(mat, mesh, 0, Vector4.New(1, 1, 1, 0), m, m, p)
            end)");
    }
    Testing::AppVM app;
};

TEST_F(InstancingScriptTest, DescriptionsAreBuiltAndHandedToTheService) {
    // All positions have y = 0, so the 350 does not come from their spread.
    EXPECT_EQ(app.Lua("local d = Instances(3) return d.instanceCount .. ' ' .. #d.o2wMatrices .. ' ' .. "
                      "d.renderBounds.extents.y"),
              "3 3 350");
    EXPECT_EQ(app.Lua("IR.InstancedRendererManager.Instance:SetData({Instances(3), Instances(2)}) return 1"),
              "1");
    InstancedRendererManager* manager = InstancedRendererManager::Current();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->renderers().size(), 2u);
    EXPECT_EQ(manager->renderers()[1]->instanceData->instanceCount, 2);
    EXPECT_EQ(app.Lua("IR.InstancedRendererManager.Instance:SetData(nil) return 1"), "1");
    // A nil list is ignored and does not clear the two renderers; StopRendering below is what
    // removes them.
    EXPECT_EQ(manager->renderers().size(), 2u);
    EXPECT_EQ(app.Lua("IR.InstancedRendererManager.Instance:StopRendering() return 1"), "1");
    EXPECT_FALSE(manager->HasRenderer());
}

TEST_F(InstancingScriptTest, ArraysOfTheWrongLengthAreRefusedWithAClearError) {
    EXPECT_EQ(app.Lua("return Instances(3, 2)"),
              "error: InstanceData: o2wMatrices has 2 entries for 3 instances");
    // A script can replace an array after construction, so SetData has to check the lengths again.
    // Its message counts descriptions from 1, as Lua does.
    const std::string edited = app.Lua(
        "local d = Instances(3) d.worldPositions = { Vector4.New(0, 0, 0, 1) } "
        "IR.InstancedRendererManager.Instance:SetData({d})");
    EXPECT_EQ(edited,
              "error: InstancedRendererManager.SetData: description 1: worldPositions has 1 entries for 3 "
              "instances");
}

}  // namespace
}  // namespace Kestrune::InstancedRendering

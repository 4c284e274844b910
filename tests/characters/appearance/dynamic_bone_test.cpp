/*
 * Checks a simulated bone chain against jumps of its root, and the script switch that turns such
 * chains on and off. Both tests build the same three-node chain through Chain; the first drives it
 * by stepping the runtime, the second calls a Lua helper and reads the component flags back.
 */
#include "engine/animation/dynamic_bone.h"

#include <gtest/gtest.h>

#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "tests/characters/appearance/model_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

class DynamicBoneTest : public ModelFixture {
protected:
    // root > a (1 up) > b (1 up), with a dynamic bone on the root.
    Engine::DynamicBone* Chain() {
        chain = Engine::GameObject::Create("Tail", scene);
        a = Engine::GameObject::Create("A", scene);
        a->transform()->SetParent(chain->transform(), false);
        a->transform()->SetLocalPosition({0, 1, 0});
        b = Engine::GameObject::Create("B", scene);
        b->transform()->SetParent(a->transform(), false);
        b->transform()->SetLocalPosition({0, 1, 0});
        // Added last, when A and B already hang below the root; the first test counts three
        // particles before a frame has run.
        return chain->AddComponent<Engine::DynamicBone>();
    }
    Engine::GameObject *chain = nullptr, *a = nullptr, *b = nullptr;
};

TEST_F(DynamicBoneTest, TheChainLagsBehindAMoveAndSettlesBack) {
    Engine::DynamicBone* bone = Chain();
    EXPECT_EQ(bone->particleCount(), 3u);
    runtime.Step();
    chain->transform()->SetPosition({2, 0, 0});
    runtime.Step();
    const float lag = b->transform()->position().x;
    EXPECT_LT(lag, 2.0f);  // behind the animated place
    // B sits 1 above A at rest, so the lag may turn the chain but not stretch it.
    EXPECT_NEAR(Engine::Vector3::Distance(a->transform()->position(), b->transform()->position()), 1.0f,
                1e-4f);
    for (int i = 0; i < 300; ++i) runtime.Step();
    EXPECT_NEAR(b->transform()->position().x, 2.0f, 1e-3f);

    chain->transform()->SetPosition({0, 0, 0});
    // One frame after the jump back the chain is still settling, so the exact local position below
    // comes from switching the component off.
    runtime.Step();
    bone->SetEnabled(false);  // off: every node back where the animation puts it
    EXPECT_EQ(b->transform()->localPosition(), Engine::Vector3(0, 1, 0));
}

TEST_F(DynamicBoneTest, ScriptsSwitchAModelsDynamicBones) {
    Engine::DynamicBone* bone = Chain();
    auto* hidden = Engine::GameObject::Create("Hidden", scene);
    hidden->transform()->SetParent(chain->transform(), false);
    auto* off = hidden->AddComponent<Engine::DynamicBone>();
    hidden->SetActive(false);
    Engine::Script::LuaVM vm;
    vm.RegisterTypes(Engine::TypeRegistry::Instance());
    vm.SetGlobal("model", chain);
    vm.DoString("LuaHelper.SetModelDynamicBoneActive(model, false)");
    EXPECT_FALSE(bone->enabled());
    EXPECT_TRUE(off->enabled());  // an inactive object is left alone
    // The nil call comes last and must neither raise an error nor undo the switch just made.
    vm.DoString(
        "LuaHelper.SetModelDynamicBoneActive(model, true); LuaHelper.SetModelDynamicBoneActive(nil, false)");
    EXPECT_TRUE(bone->enabled());
}

}  // namespace
}  // namespace Kestrune::Character::Tests

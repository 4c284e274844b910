/*
 * Sets up what a character needs to move without any content files: named layers, a ground plane,
 * the Lua host, root-motion curves and a hand-built animator controller. Tests create characters
 * with Actor(), drive them through their own methods, step frames, then read entity components,
 * Lua values or log entries through the helpers. Navigation answers come from a fake module, whose
 * next path a test writes in advance with NextPath().
 */
#pragma once
// Characters on flat walkable ground ("SceneWalkable" at y = 0) in the application's own
// registration, with an animator controller "Hero_controller" whose root motion carries a
// character at "ForwardSpeed" units per second, and root-motion curves that map a speed to the
// same value (battle: half of it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/layer_mask.h"
#include "engine/entities/world.h"
#include "engine/physics/collision/plane_collider.h"
#include "kestrune/characters/actor/character_actor.h"
#include "kestrune/characters/movement/movement_components.h"
#include "kestrune/characters/root_motion/kes_root_motion.h"
#include "kestrune/core/log/log_manager.h"
#include "tests/characters/support/fake_navigation_module.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune::Tests {

using Engine::Vector3;
using P = Engine::AnimatorControllerParameterType;

inline std::unique_ptr<Engine::AnimatorController> HeroController() {
    auto c = std::make_unique<Engine::AnimatorController>("Hero_controller");
    // These names and types are the ones the actor's operations write to. Tests look them up by
    // name, so a renamed parameter shows up as a failure there.
    for (const char* f : {"ForwardSpeed", "AttackSpeed"}) c->parameters.push_back({f, P::Float});
    for (const char* i : {"RandomIdle", "HurtClip", "AttackClip", "PerformClip", "RideClip", "EmotionClip"})
        c->parameters.push_back({i, P::Int});
    for (const char* b : {"InputDetected", "AttackLoop", "Dizzy", "Sleep", "Dead", "ForceDead", "Battle",
                          "PerformLoop", "Ride", "EmotionLoop"})
        c->parameters.push_back({b, P::Bool});
    for (const char* t : {"TimeoutToIdle", "Attack", "KnockBack", "KnockDown", "Hurt", "Burst", "Perform",
                          "ForcedPerform", "Emotion"})
        c->parameters.push_back({t, P::Trigger});
    using M = Engine::AnimatorConditionMode;
    Engine::AnimatorControllerLayer base;
    base.name = "Base";
    base.ikPass = true;
    // InputDetected switches between Idle and Move. Hurt has no condition on its way back to Idle,
    // and its "IgnoreIK" tag is what makes the head look fade out in the look-at test.
    base.states = {{"Idle",
                    "",
                    1,
                    false,
                    {"idle", 2, true, {}},
                    {{"Move", 0.1f, false, 1, {{"InputDetected", M::If, 0}}}}},
                   {"Move",
                    "",
                    1,
                    true,
                    {"run", 1, true, {{0.25f, "Step", "PlayMoveSound", 0, 0}}},
                    {{"Idle", 0.1f, false, 1, {{"InputDetected", M::IfNot, 0}}}}},
                   {"Hurt", "IgnoreIK", 1, false, {"hurt", 0.5f, false, {}}, {{"Idle", 0.2f, true, 1, {}}}}};
    // The Hurt trigger is accepted from any state, with a transition of 0.2 s that tests use in
    // their arithmetic.
    base.anyStateTransitions = {{"Hurt", 0.2f, false, 1, {{"Hurt", M::If, 0}}}};
    c->layers = {base};
    // Speed in equals speed out: a ForwardSpeed of 4 gives 4 units per second.
    c->rootMotionSpeed = Engine::AnimationCurve::Linear(0, 0, 10, 10);
    // Comes last, once parameters, layers and the curve are all in place.
    c->Compile();
    return c;
}

// The runtime and the log used below come from HostFixture.
class ActorFixture : public ::testing::Test, protected Testing::HostFixture {
protected:
    void SetUp() override {
        // The layer must have its name before the ground is put on it. Nothing is placed on layer
        // 9; it is only named.
        ASSERT_TRUE(Engine::LayerMask::SetLayerName(8, "SceneWalkable"));
        ASSERT_TRUE(Engine::LayerMask::SetLayerName(9, "InvisibleWalkable"));
        Engine::GameObject* ground = Engine::GameObject::Create("Ground");
        ground->SetLayer(8);
        ground->AddComponent<Engine::PlaneCollider>();
        ASSERT_NE(KesLua::Initialize(), nullptr);
        Log::LogManager::SetLogLevel(0);
        // The runtime takes ownership; `curves` is kept as a plain pointer for filling in.
        auto* curves = runtime.lifecycle().Adopt(std::make_unique<RootMotionCurveContainer>());
        CurveInfo normal("Hero_controller", false), battle("Hero_controller", true);
        // Both curves are straight lines, so a speed of 4 gives 4 normally and 2 in battle. They
        // are filled before being copied into the container; later changes to the locals would not
        // reach it.
        normal._times = {0, 10}, normal._values = {0, 10};
        battle._times = {0, 10}, battle._values = {0, 5};
        curves->_curveInfos = {normal, battle};
        // Hands the container to the load callback directly, in place of an asset load.
        auto info = std::make_shared<Resource::ResourceInfo>(KesRootMotion::kAssetName);
        info->Resource = curves;
        KesRootMotion::OnLoadCurveContainer({info, nullptr}, {});
    }

    // A character at `at` whose animator sits on a child "Model".
    CharacterActor* Actor(Vector3 at = {}, bool withAnimator = true) {
        Engine::GameObject* go = Engine::GameObject::Create("Hero");
        // Placed before the component is added, so the actor starts here instead of being moved
        // here.
        go->transform()->SetPosition(at);
        auto* actor = go->AddComponent<CharacterActor>();
        if (withAnimator) {
            Engine::GameObject* model = Engine::GameObject::Create("Model");
            model->transform()->SetParent(go->transform(), false);
            auto* animator = model->AddComponent<Engine::Animator>();
            // Characters of one test share this controller, which the fixture owns.
            animator->SetController(controller.get());
            actor->SetAnimator(animator);
        }
        return actor;
    }
    Engine::Entities::EntityManager& Manager() {
        return Engine::Entities::World::DefaultGameObjectInjectionWorld().entityManager();
    }
    // Reads actorEntity on each call, so it still works after Clear() has given the actor a new
    // entity. The result is a reference, and tests also write through it.
    template <class T>
    T& Get(CharacterActor* a) {
        return Manager().GetComponentData<T>(a->actorEntity);
    }
    template <class T>
    bool Has(CharacterActor* a) {
        return Manager().HasComponent<T>(a->actorEntity);
    }
    void Lua(const std::string& code) { KesLua::Instance()->vm()->DoString(code); }
    // tostring makes the result text whatever its Lua type, so numbers are compared as strings
    // such as "2".
    std::string LuaValue(const std::string& expr) {
        return KesLua::Instance()->vm()->DoString("return tostring(" + expr + ")").at(0).ToString();
    }
    // Counts log entries that contain the text, not the number of times it occurs in them.
    size_t Logged(const std::string& part) const {
        size_t n = 0;
        for (const auto& e : log.Entries()) n += e.message.find(part) != std::string::npos;
        return n;
    }

    // The fake navigation module's next path: the start, then the nodes.
    void NextPath(std::initializer_list<Vector3> nodes) {
        // Removes the previous path, so a shorter one leaves no old nodes behind it.
        std::fill(module->path.begin(), module->path.end(), 0.0f);
        module->path[0] = 99;  // a start point that is not all zero: a path was found
        // Slot 0 is the start, so the first node fills numbers 3 to 5. Two nodes give a pathCount
        // of 3. The buffer is not enlarged here, so the nodes have to fit.
        int i = 1;
        for (Vector3 p : nodes) {
            module->path[size_t(i * 3)] = p.x, module->path[size_t(i * 3 + 1)] = p.y,
                                    module->path[size_t(i * 3 + 2)] = p.z;
            ++i;
        }
        module->pathCount = i;
    }

    // Declared before the fake, so it is constructed before the fake is installed and destroyed
    // after `module` is gone. Both exist before SetUp runs.
    Navigation::Tests::RestoreNativeModule restore;
    std::shared_ptr<Navigation::Tests::FakeModuleState> module = Navigation::Tests::UseFakeModule();
    std::unique_ptr<Engine::AnimatorController> controller = HeroController();
};

}  // namespace Kestrune::Tests

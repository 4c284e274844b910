/*
 * Drives an Animator with a small hand-built state machine and checks transitions, root motion,
 * clip events and what disabling resets. Parameters set by a test choose the transitions, and
 * either Step or whole runtime frames move time on; a Receiver on the same object records the
 * callbacks. Two further tests load controllers from documents and run the legacy Animation
 * component. The expected numbers depend on the exact sum of the steps, so changing one step
 * shifts the checks after it.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/animator_listener.h"
#include "engine/animation/register_types.h"
#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"

namespace Engine {
namespace {

using P = AnimatorControllerParameterType;

// Idle <-> Walk on the bool "Moving"; "Jump" (trigger) from any state; Walk carries root motion
// at curve("ForwardSpeed") units per second; Walk fires "Step" at 0.5 s.
std::unique_ptr<AnimatorController> Locomotion() {
    // The caller owns the result. The animator receives a plain pointer to it, so it has to live
    // as long as the animator uses it.
    auto c = std::make_unique<AnimatorController>("Locomotion");
    c->parameters = {{"ForwardSpeed", P::Float}, {"Moving", P::Bool}, {"Jump", P::Trigger}, {"Clip", P::Int}};
    AnimatorControllerLayer base;
    base.name = "Base";
    base.ikPass = true;
    // Idle is a looping clip of 2 seconds without root motion. It fades to Walk over 0.2 seconds
    // without waiting for an exit time.
    AnimatorState idle{"Idle",
                       "",
                       1,
                       false,
                       {"idle", 2, true, {}},
                       {{"Walk", 0.2f, false, 1, {{"Moving", AnimatorConditionMode::If, 0}}}}};
    AnimatorState walk{"Walk",
                       "Locomotion",
                       1,
                       true,
                       {"walk", 1, true, {{0.5f, "OnStep", "Step", 0, 0}}},
                       {{"Idle", 0.2f, false, 1, {{"Moving", AnimatorConditionMode::IfNot, 0}}}}};
    // Jump does not loop and leaves on exit time 1 with no conditions, so it returns to Idle once
    // its 0.5 seconds have played. The transition length of 0 makes that a hard cut.
    AnimatorState jump{"Jump", "IgnoreIK", 1, false, {"jump", 0.5f, false, {}}, {{"Idle", 0, true, 1, {}}}};
    base.states = {idle, walk, jump};
    base.anyStateTransitions = {{"Jump", 0, false, 1, {{"Jump", AnimatorConditionMode::If, 0}}}};
    c->layers = {base};
    // A straight line from (0, 0) to (10, 10) returns its input, so a ForwardSpeed of 4 means 4
    // units per second.
    c->rootMotionSpeed = AnimationCurve::Linear(0, 0, 10, 10);
    // Comes last, after the parameters, layers and curve it works on are filled in.
    c->Compile();
    return c;
}

// Having this component on the object hands root motion over to it. It records the movement
// without applying it, so the object stays where it is.
struct Receiver final : Behaviour, IAnimatorCallbacks {
    void OnAnimatorMove() override { moves.push_back(GetComponent<Animator>()->deltaPosition()); }
    void OnAnimatorIK(int layer) override {
        ++ik;
        // Sets the look-at weights from inside the IK pass; the root motion test reads them back
        // to show that the call took effect.
        GetComponent<Animator>()->SetLookAtWeight(0.4f, 0.2f);
    }
    void OnAnimationEvent(const AnimationEvent& e) override { events.push_back(e); }
    std::vector<Vector3> moves;
    std::vector<AnimationEvent> events;
    int ik = 0;
};

class AnimatorTest : public ::testing::Test {
protected:
    // Members are initialized in this order: the runtime exists before the object is created, and
    // the controller before SetUp hands it to the animator.
    Runtime runtime;
    std::unique_ptr<AnimatorController> controller = Locomotion();
    GameObject* go = GameObject::Create("Character");
    Animator* animator = go->AddComponent<Animator>();
    void SetUp() override { animator->SetController(controller.get()); }
};

TEST_F(AnimatorTest, ParametersByHashAndTransitionsThatConsumeTriggers) {
    const int moving = Animator::StringToHash("Moving");
    EXPECT_EQ(animator->parameterCount(), 4);
    animator->SetFloat(moving, 3);  // wrong kind: ignored
    // An unknown name is ignored in the same way as a value of the wrong kind, with no exception.
    animator->SetBool(Animator::StringToHash("NoSuch"), true);
    EXPECT_FALSE(animator->GetBool(moving));
    animator->SetBool(moving, true);
    // The transition starts and advances within the same step: 0.1 of 0.2 seconds is a normalized
    // time of 0.5. The next 0.1 completes it.
    animator->Step(0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-5f);
    animator->Step(0.1f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Locomotion"));
    // The any-state transition has length 0, so a single step goes from Walk straight to Jump.
    animator->SetTrigger("Jump");
    animator->Step(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump")) << "a transition consumes its trigger";
    // Cleared before returning to Idle, since a Moving that is still true would send Idle off to
    // Walk again.
    animator->SetBool(moving, false);
    animator->Step(0.5f);  // exit time reached: back to idle
    animator->Step(0.01f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, RootMotionMovesAlongForwardUnlessAReceiverTakesIt) {
    // Turning 90 degrees about the y axis points forward along x, so the movement must show on x
    // and leave z at 0.
    go->transform()->SetEulerAngles({0, 90, 0});
    animator->SetFloat("ForwardSpeed", 4);
    animator->SetBool("Moving", true);
    // 30 frames are 0.5 seconds, which would be 2 units at full speed. The bound of 1.3 leaves
    // room for the 0.2 second fade from Idle, which has no root motion.
    runtime.RunFrames(30);  // through the frame's Animation stage
    EXPECT_GT(go->transform()->position().x, 1.3f);
    EXPECT_NEAR(go->transform()->position().z, 0, 1e-4f);
    EXPECT_NEAR(animator->velocity().x, 4, 1e-3f);

    auto* receiver = go->AddComponent<Receiver>();
    const Vector3 before = go->transform()->position();
    runtime.RunFrames(3);
    EXPECT_EQ(go->transform()->position(), before) << "the receiver moves the object";
    ASSERT_EQ(receiver->moves.size(), 3u);
    // One frame's share of the movement is 4 / 60, about 0.067 units.
    EXPECT_NEAR(receiver->moves[0].x, 4.0f / 60, 1e-5f);
    EXPECT_EQ(receiver->ik, 3) << "one IK pass per frame on the layer that has one";
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0.4f);
    EXPECT_FLOAT_EQ(animator->lookAtBodyWeight(), 0.2f);
}

TEST_F(AnimatorTest, EventsCarryTheFiringClipsWeight) {
    auto* receiver = go->AddComponent<Receiver>();
    animator->SetBool("Moving", true);
    // The first three steps add up to the 0.2 seconds of the fade, so Walk has full weight when
    // 0.3 more brings it to 0.5 and the event fires.
    animator->Step(0.05f);  // Idle -> Walk over 0.2 s
    animator->Step(0.1f);
    animator->Step(0.05f);
    animator->Step(0.3f);  // walk at 0.5 s: Step
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_EQ(receiver->events[0].stringParameter, "Step");
    EXPECT_EQ(receiver->events[0].animatorClipInfo.clipName, "walk");
    EXPECT_FLOAT_EQ(receiver->events[0].animatorClipInfo.weight, 1);
    // Walk goes from 0.5 to 1.5 seconds, which passes the event's time once more. The 0.9 that
    // follows ends at 2.4, short of the next firing at 2.5.
    animator->Step(1.0f);  // one loop later it fires again
    EXPECT_EQ(receiver->events.size(), 2u);

    // During a cross-fade the leaving clip fires at its remaining weight.
    animator->Step(0.9f);  // walk at 0.4 s of its third loop
    ASSERT_EQ(receiver->events.size(), 2u);
    // Emptied so that the final check sees the event of the fade alone.
    receiver->events.clear();
    animator->SetBool("Moving", false);
    animator->Step(0.05f);  // transition starts; walk at 0.45 s
    // The fade has run 0.15 of 0.2 seconds, so 0.75 is done and the leaving clip keeps 1 - 0.75 =
    // 0.25. The weight comes from the end of the step; at the moment the event's time is passed,
    // the fade would be only half done.
    animator->Step(0.1f);   // walk passes 0.5 s at transition 0.75
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_NEAR(receiver->events[0].animatorClipInfo.weight, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, DisablingResetsUnlessKeepStateIsSet) {
    animator->SetBool("Moving", true);
    animator->SetInteger("Clip", 7);
    // Disabling puts the parameters back to their defaults, so the 7 is lost and reads 0.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_EQ(animator->GetInteger("Clip"), 0);
    animator->keepAnimatorStateOnDisable = true;
    animator->SetInteger("Clip", 7);
    // With the flag set the value survives. This half deactivates the whole object, where the
    // first half disabled just the component.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(animator->GetInteger("Clip"), 7);
}

TEST(AnimatorContent, ControllerDocumentsLoadAndBadOnesAreRefused) {
    Runtime runtime;
    RegisterAnimationTypes(TypeRegistry::Instance());
    AssetLoaderRegistry loaders;
    RegisterAnimationLoaders(loaders);
    auto loader = loaders.Find("animatorcontroller");
    ASSERT_TRUE(loader);
    EXPECT_EQ(loaders.KindOfExtension(".controller"), "animatorcontroller");
    // The documents refer to no other assets, so a resolver that finds nothing is enough.
    struct NoAssets final : AssetResolver {
        Object* FindAsset(std::string_view) const override { return nullptr; }
    } none;
    // Takes a document through the loader's two phases: Read turns the file into a payload, and
    // Build makes the asset from it. Exceptions from either phase pass through to the caller,
    // which the refusal checks below depend on.
    auto load = [&](const std::string& text) {
        const auto folder =
            std::filesystem::temp_directory_path() / ("kes-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const auto path = folder / "Hero.controller";
        std::ofstream(path) << text;
        AssetSource source{"Characters/Hero.controller", path, "animatorcontroller"};
        std::any payload = loader->Read(source);
        auto asset = loader->Build(payload, source, none);
        std::filesystem::remove_all(folder);
        return asset;
    };
    auto asset = load(R"({"kind": "animatorcontroller", "fields": {
        "parameters": [{"name": "ForwardSpeed", "type": "Float"}, {"name": "Hit", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "tag": "IgnoreIK", "clip": {"name": "idle", "length": 2}}]}],
        "rootMotionSpeed": [[0, 0], [1, 4]]}})");
    auto* c = dynamic_cast<AnimatorController*>(asset.get());
    ASSERT_NE(c, nullptr);
    // The name comes from the file, Hero.controller without its extension, as the document gives
    // none.
    EXPECT_EQ(c->name(), "Hero");
    EXPECT_TRUE(c->compiled());
    // The root motion curve reads ForwardSpeed, which is parameter 0 in this document.
    EXPECT_EQ(c->rootMotionParameterIndex(), 0);
    // The transition leads to a state that the layer does not have, so the load fails instead of
    // yielding a controller with a broken link.
    EXPECT_THROW(load(R"({"kind": "animatorcontroller", "fields": {"layers": [{"name": "Base", "states": [
        {"name": "Idle", "transitions": [{"destination": "Nowhere", "conditions": []}]}]}]}})"),
                 ContentError);
    // An unknown parameter type is refused as well and does not fall back to a default kind.
    EXPECT_THROW(
        load(
            R"({"kind": "animatorcontroller", "fields": {"parameters": [{"name": "A", "type": "Sideways"}]}})"),
        ContentError);
}

TEST(LegacyAnimation, StatesAdvanceAndWrap) {
    Runtime runtime;
    GameObject* go = GameObject::Create("Flag");
    auto* animation = go->AddComponent<Animation>();
    // The clips cover the three cases: looping, ending after 0.5 seconds, and a length of 0.
    animation->clips = {{"wave", 1, true, {}}, {"once", 0.5f, false, {}}, {"empty", 0, true, {}}};
    ASSERT_EQ(animation->states().size(), 3u);
    // This frame also moves the clip on by 1 / 60 second, which the check after the next step has
    // to include.
    runtime.RunFrames(1);  // starts the first clip
    EXPECT_TRUE(animation->Find("wave")->enabled);
    animation->Step(1.25f);
    EXPECT_NEAR(animation->Find("wave")->normalizedTime(), 1.25f + 1.0f / 60, 1e-4f)
        << "a looping clip's time runs on";
    animation->Play("once");
    // One second is well past the clip's length of 0.5.
    animation->Step(1);
    EXPECT_FALSE(animation->isPlaying()) << "a clip that does not loop stops at its end";
    // A clip of length 0 reports a normalized time of 0 and not the result of a division by zero.
    EXPECT_EQ(animation->Find("empty")->normalizedTime(), 0);
}

}  // namespace
}  // namespace Engine

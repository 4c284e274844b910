/*
 * Drives a character through its public methods and checks the effect in the animator, the
 * entity's components, the transform and Lua callbacks. Many calls only write parameters or
 * components, which can be read at once; movement, turning and the head look happen in the frames
 * that follow. Frames have a fixed length of 1/60 s, so expected values are worked out per frame.
 * The last test replaces the fake navigation with a generated mesh and follows a whole walk round
 * a wall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/time.h"
#include "kestrune/characters/actor/animator_listener_component.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/core/algorithm/kes_math.h"
#include "tests/characters/actor/actor_fixture.h"
#include "tests/characters/support/navmesh_scenes.h"

namespace Kestrune::Tests {
namespace {

using namespace ECS;

class CharacterActorTest : public ActorFixture {
protected:
    // A parameter of the actor's animator as a number (bools and triggers 0 or 1).
    static float Param(CharacterActor* a, const char* name) {
        // Walks the parameter list to find the type first, because floats, integers and switches
        // have separate getters.
        Engine::Animator* an = a->animator();
        for (int i = 0; i < an->parameterCount(); ++i) {
            const auto& p = an->GetParameter(i);
            if (p.name != name) continue;
            switch (p.type) {
                case P::Float:
                    return an->GetFloat(name);
                case P::Int:
                    return float(an->GetInteger(name));
                default:
                    return an->GetBool(name) ? 1.0f : 0.0f;
            }
        }
        ADD_FAILURE() << "no parameter " << name;
        // No row of the table expects -1, so a misspelt name fails its comparison as well.
        return -1;
    }
};

TEST_F(CharacterActorTest, StateOperationsWriteTheirParameters) {
    struct Case {
        const char* what;
        std::function<void(CharacterActor*)> act;
        std::vector<std::pair<const char*, float>> expect;
    };
    // Each row lists only the parameters that matter to it. A clip number of 0 means nothing to
    // play: Attack(0) and PerformClip(0) store the number but raise no trigger, and Attack(0) also
    // ignores the loop flag. Starting Dizzy or Sleep raises Hurt as well, while ending Dizzy does
    // not.
    const Case cases[] = {
        {"SetBattle", [](auto* a) { a->SetBattle(true); }, {{"Battle", 1}}},
        {"SetDizzy(true)", [](auto* a) { a->SetDizzy(true); }, {{"Dizzy", 1}, {"Hurt", 1}, {"HurtClip", 1}}},
        {"SetDizzy(false)", [](auto* a) { a->SetDizzy(false); }, {{"Dizzy", 0}, {"Hurt", 0}}},
        {"SetSleep(true)", [](auto* a) { a->SetSleep(true); }, {{"Sleep", 1}, {"Hurt", 1}}},
        {"Hurt",
         [](auto* a) {
             // The attack is still waiting as a trigger when the hurt arrives and must be
             // withdrawn, or it would play afterwards. KnockBack and KnockDown do the same.
             a->Attack(2, false);
             a->Hurt(3);
         },
         {{"Attack", 0}, {"Hurt", 1}, {"HurtClip", 3}}},
        {"SetDead twice",
         [](auto* a) {
             // The second call finds the actor already dead and must not clear ForceDead, although
             // it passes false.
             a->SetDead(true, true);
             a->SetDead(true, false);
         },
         {{"Dead", 1}, {"ForceDead", 1}}},
        {"SetRide",
         [](auto* a) {
             // Getting off clears Ride but keeps the clip: the 9 passed along is dropped and 4
             // stays.
             a->SetRide(true, 4);
             a->SetRide(false, 9);
         },
         {{"Ride", 0}, {"RideClip", 4}}},
        {"SetAttackSpeed", [](auto* a) { a->SetAttackSpeed(1.5f); }, {{"AttackSpeed", 1.5f}}},
        {"Burst", [](auto* a) { a->Burst(); }, {{"Burst", 1}}},
        {"PerformClip forced",
         [](auto* a) { a->PerformClip(2, true, true); },
         {{"PerformClip", 2}, {"PerformLoop", 1}, {"ForcedPerform", 1}, {"Perform", 0}}},
        {"PerformClip 0",
         [](auto* a) { a->PerformClip(0, false, false); },
         {{"PerformClip", 0}, {"Perform", 0}, {"ForcedPerform", 0}}},
        {"EmotionClip",
         [](auto* a) { a->EmotionClip(5, true); },
         {{"EmotionClip", 5}, {"EmotionLoop", 1}, {"Emotion", 1}}},
        {"EmotionStop",
         [](auto* a) {
             // Started with looping on, so that the stop has something to clear.
             a->EmotionClip(5, true);
             a->EmotionStop();
         },
         {{"EmotionLoop", 0}}},
        {"KnockBack",
         [](auto* a) {
             a->Attack(1, false);
             a->KnockBack();
         },
         {{"Attack", 0}, {"KnockBack", 1}}},
        {"KnockDown",
         [](auto* a) {
             a->Attack(1, false);
             a->KnockDown();
         },
         {{"Attack", 0}, {"KnockDown", 1}}},
        {"Attack",
         [](auto* a) { a->Attack(2, true); },
         {{"AttackClip", 2}, {"Attack", 1}, {"AttackLoop", 1}}},
        {"Attack(0)",
         [](auto* a) { a->Attack(0, true); },
         {{"AttackClip", 0}, {"Attack", 0}, {"AttackLoop", 0}}},
    };
    for (const Case& c : cases) {
        CharacterActor* a = Actor();
        c.act(a);
        // No frame has run since the call, so the triggers are still set and not yet used up by a
        // transition.
        for (const auto& [name, value] : c.expect) EXPECT_EQ(Param(a, name), value) << c.what << ": " << name;
        // Each case gets a fresh actor, so no parameter carries over from one row to the next.
        Engine::DestroyImmediate(a->gameObject());
    }
    CharacterActor* bare = Actor({}, false);
    bare->SetBattle(true);  // without an animator only the actor's own state changes
    bare->Attack(3, true);
    EXPECT_TRUE(bare->inBattle());
    EXPECT_EQ(bare->attackClip(), 3);
}

TEST_F(CharacterActorTest, SetRotationChoosesTheWayByDirection) {
    struct Case {
        float now, rotation;
        uint8_t dir;
        float target;
    };
    // Direction 0 takes the shorter way, 1 turns towards smaller angles and 2 towards larger ones.
    // From 0 to 350 that gives -10, -10 and 350. Whole turns are dropped, so 10 to 370 stays at 10
    // in either direction. A direction above 2 is stored as 0 and gives a target of 0.
    const Case cases[] = {
        {0, 350, 0, -10}, {0, 350, 1, -10}, {0, 350, 2, 350}, {10, 370, 1, 10}, {10, 370, 2, 10},
        {0, -90, 2, 270}, {0, 90, 1, -270}, {0, 720, 2, 0},   {30, 100, 5, 0},
    };
    CharacterActor* a = Actor();
    a->SetRotation(-90, true, 1200, 0);
    EXPECT_EQ(Get<NowRotation>(a).Value, -90);
    // The component keeps the signed -90, while the transform reports the same angle as 270.
    EXPECT_NEAR(a->transform()->eulerAngles().y, 270, 1e-3f) << "immediate";
    EXPECT_TRUE(Has<StartRotating>(a)) << "the turn is still started";
    runtime.RunFrames(1);
    EXPECT_FALSE(Has<StartRotating>(a)) << "and ends on the next pass";
    EXPECT_EQ(Get<NowRotation>(a).Value, -90);
    for (const Case& c : cases) {
        // Sets the starting angle directly and runs no frame, so only the choice of target is
        // tested.
        Get<NowRotation>(a).Value = c.now;
        a->SetRotation(c.rotation, false, 1200, c.dir);
        EXPECT_NEAR(Get<TargetRotation>(a).Value, c.target, 1e-4f)
            << c.now << " to " << c.rotation << " dir " << int(c.dir);
        EXPECT_EQ(Get<RotationDirection>(a).Value, static_cast<RotDirDefine>(c.dir <= 2 ? c.dir : 0));
    }
}

TEST_F(CharacterActorTest, HeadLookAtBlendsInFrameByFrame) {
    CharacterActor* a = Actor();
    Engine::Animator* an = a->animator();
    const float step = 3.0f / 60;  // 3 x frame time
    // The requested weight of 0.9 is more than the limit, so the blend stops at 0.8.
    a->SetHeadIkLookPosition({1, 1, 5}, 0.9f);
    // At 0.05 a frame the limit is reached in frame 16; the last two frames show that it holds.
    // The body gets half the head's weight.
    for (int f = 1; f <= 18; ++f) {
        runtime.RunFrames(1);
        const float lerp = std::fmin(step * f, 0.8f);
        ASSERT_NEAR(an->lookAtWeight(), lerp, 1e-4f) << "frame " << f << ": weight capped at 0.8";
        ASSERT_NEAR(an->lookAtBodyWeight(), lerp * 0.5f, 1e-4f);
        ASSERT_EQ(an->lookAtPosition(), Vector3(1, 1, 5));
    }
    // A new target: the look moves from the old one at the full weight.
    a->SetHeadIkLookPosition({3, 1, 5}, 0.52f);
    // The look slides from x = 1 to x = 3 by 0.05 of the way per frame, until that share passes
    // the weight of 0.52. In frame 11 the share is 0.55 and x is 2.1; from frame 12 the look rests
    // on the new target. The weight itself is 0.52 throughout.
    for (int f = 1; f <= 13; ++f) {
        runtime.RunFrames(1);
        ASSERT_NEAR(an->lookAtWeight(), 0.52f, 1e-4f);
        ASSERT_NEAR(an->lookAtPosition().x, f <= 11 ? 1 + 2 * step * f : 3, 1e-4f) << "frame " << f;
    }
    // States tagged "IgnoreIK" fade the look out over their transition.
    a->SetAnimatorTrigger(Engine::Animator::StringToHash("Hurt"));
    // Six frames are 0.1 s, half of the 0.2 s transition, so half of the look is left. Ten more
    // frames go past its end, while the 0.5 s hurt clip is still playing.
    runtime.RunFrames(6);
    EXPECT_NEAR(a->lookAtIgnore(), 1 - 6 / 60.0f / 0.2f, 1e-3f);
    runtime.RunFrames(10);
    EXPECT_EQ(a->lookAtIgnore(), 0);
    EXPECT_EQ(an->lookAtWeight(), 0);
    // Without a target nothing is set.
    a->SetHeadIKLookAt(nullptr, 0.5f);
    runtime.RunFrames(1);
    EXPECT_EQ(an->lookAtWeight(), 0);
}

TEST_F(CharacterActorTest, PositionChangesReachCullingMapAndListenersInOrder) {
    CharacterActor* a = Actor();
    Lua(R"(heard = {}
           first = function(p) heard[#heard + 1] = "a" .. p.x end
           broken = function(p) error("listener broke") end
           last = function(p) heard[#heard + 1] = "c" .. p.x end)");
    Engine::Script::LuaVM& vm = *KesLua::Instance()->vm();
    // "first" is added twice but heard once per change, so a repeated listener is ignored. The
    // others are called in the order they were added, and the one that raises an error doesn't
    // stop those behind it.
    for (const char* f : {"first", "broken", "last", "first"}) a->AddPositionListener(vm.GetFunction(f));
    a->Teleport({2, 0, 0}, true);
    a->Teleport({2, 0, 0}, true);  // no change: no report
    a->Teleport({4, 0, 0}, true);
    // No frame has run, so listeners are called from within Teleport.
    EXPECT_EQ(LuaValue("table.concat(heard, ' ')"), "a2 c2 a4 c4");
    EXPECT_EQ(Logged("listener broke"), 2u) << "logged each time; the others still ran";
    for (const auto& e : log.Entries()) {
        if (e.message.find("listener broke") != std::string::npos) EXPECT_EQ(e.type, Engine::LogType::Error);
    }
}

TEST_F(CharacterActorTest, ClearStartsAReusedActorWithoutItsPreviousLife) {
    CharacterActor* a = Actor();
    int done = 0;
    // From here to SetMapActor the actor is given one of each thing that Clear has to remove:
    // handlers, a look target, a path, a finished-move flag, battle state and a map icon.
    a->SetMoveToNodeDoneHandler([&] { ++done; });
    a->UpdateCullingVisibleHandler = [](bool) {};
    a->UpdateCullingDistanceHandler = [](int) {};
    a->SetHeadIkLookPosition({1, 1, 1}, 0.5f);
    a->mover()->OnGetPath({{0, 0, 0}, {0, 0, 5}, {0, 0, 9}});
    a->mover()->isMoveToNodeDone = true;
    a->SetBattle(true);
    a->SetMapActor(3, true);
    // Kept for comparison, because Clear replaces the entity instead of resetting its components.
    const auto before = a->actorEntity;
    a->Clear();
    EXPECT_FALSE(Manager().Exists(before));
    EXPECT_TRUE(Manager().Exists(a->actorEntity));
    // An index of -1 means no map icon.
    EXPECT_EQ(Get<MapIconInfo>(a).index, -1);
    EXPECT_TRUE(a->mover()->path().empty());
    EXPECT_FALSE(a->mover()->isMoveToNodeDone);
    EXPECT_FALSE(a->UpdateCullingVisibleHandler);
    EXPECT_FALSE(a->UpdateCullingDistanceHandler);
    // The animator is let go too, so a reused actor needs SetAnimator again.
    EXPECT_EQ(a->animator(), nullptr);
    EXPECT_FALSE(a->inBattle());
    // Sends the end-of-path notice by hand and gives it a frame to arrive. A handler that had
    // survived would raise `done`.
    a->mover()->CallOnPathMoveDoneForPositionSystem();
    runtime.RunFrames(1);
    EXPECT_EQ(done, 0) << "the old handler is gone";
    // Indexes outside the allowed range throw; the 3 used above is accepted.
    EXPECT_THROW(a->SetMapActor(1000, false), std::out_of_range);
    EXPECT_THROW(a->SetMapActor(-2, false), std::out_of_range);
}

TEST_F(CharacterActorTest, DestroyingTheActorDestroysItsEntity) {
    CharacterActor* a = Actor();
    const auto e = a->actorEntity;
    Engine::Destroy(a->gameObject());
    // Destroy is deferred, so the entity is checked only after frames have run.
    runtime.RunFrames(2);
    EXPECT_FALSE(Manager().Exists(e));
}

TEST_F(CharacterActorTest, ParallelMoveNeedsADurationAndMoveSpeedAScale) {
    CharacterActor* a = Actor();
    // The duration divides the distance, so zero is refused with a log entry and no move is
    // started.
    a->ParallelMove({3, 0, 0}, 0);
    EXPECT_FALSE(Has<StartForceMoving>(a));
    EXPECT_EQ(Logged("ParallelMove refused"), 1u);
    a->ParallelMove({3, 0, 0}, 300);
    // The duration is in milliseconds: 3 units in 300 ms is 0.3 s at 10 units per second.
    EXPECT_NEAR(Get<StartForceMoving>(a).ForceMoveDirection.x, 10, 1e-4f);
    EXPECT_NEAR(Get<StartForceMoving>(a).MoveTime, 0.3f, 1e-6f);
    // Half a second, longer than the move, so this also shows that the character stops at 3.
    runtime.RunFrames(30);
    EXPECT_NEAR(a->position().x, 3, 1e-3f);

    // The speed is divided by the model's z scale: 6 / 2 = 3. Zero would divide by nothing, hence
    // the fallback.
    a->animator()->transform()->SetLocalScale({1, 1, 2});
    a->SetMoveSpeed(6);
    EXPECT_FLOAT_EQ(a->moveSpeed, 3);
    a->animator()->transform()->SetLocalScale({1, 1, 0});
    a->SetMoveSpeed(6);
    EXPECT_FLOAT_EQ(a->moveSpeed, 6) << "a flat scale counts as 1";
}

TEST_F(CharacterActorTest, MoveSoundEventsNeedHalfTheClipWeight) {
    CharacterActor* a = Actor();
    Lua(R"(events = {}
           onEvent = function(e) events[#events + 1] = e.stringParameter .. "@" .. e.animatorClipInfo.weight end)");
    a->AnimationEventHandler =
        KesLua::Instance()->vm()->GetFunction("onEvent").ToStdFunction<void(const Engine::AnimationEvent&)>();
    // The fixture adds no listener to the model itself; it has to be there once the actor has its
    // animator.
    auto* listener = a->animator()->GetComponent<AnimatorListener>();
    ASSERT_NE(listener, nullptr);
    // 0.5 itself is enough, and 0.49 is dropped. The limit applies to move sounds alone: the other
    // event passes with 0.25.
    for (float w : {0.49f, 0.5f, 0.75f})
        listener->OnAnimationEvent({"Step", "PlayMoveSound", 0, 0, 0, {"run", w}});
    listener->OnAnimationEvent({"Hit", "Other", 0, 0, 0, {"attack", 0.25f}});
    EXPECT_EQ(LuaValue("table.concat(events, ' ')"), "PlayMoveSound@0.5 PlayMoveSound@0.75 Other@0.25");
}

TEST_F(CharacterActorTest, AnimationSyncPutsClipsInStepWithTheClock) {
    // Moves the clock away from zero, so a clip merely started at its beginning would not match.
    runtime.RunFrames(90);  // 1.5 s
    Engine::GameObject* go = Engine::GameObject::Create("Flag");
    auto* animation = go->AddComponent<Engine::Animation>();
    animation->playAutomatically = false;
    // At about 1.517 s the one-second clip is 0.517 through and the four-second clip 0.379. The
    // clip of length 0 has no position to work out and has to stay at 0.
    animation->clips = {{"wave", 1, true, {}}, {"slow", 4, true, {}}, {"empty", 0, true, {}}};
    go->AddComponent<AnimationSync>();
    runtime.RunFrames(1);
    const double t = Engine::Time::time();
    EXPECT_NEAR(animation->Find("wave")->normalizedTime(), std::fmod(t, 1.0), 1e-4);
    EXPECT_NEAR(animation->Find("slow")->normalizedTime(), std::fmod(t, 4.0) / 4, 1e-4);
    EXPECT_EQ(animation->Find("empty")->normalizedTime(), 0);
    KesLua::Instance()->vm()->SetGlobal("FLAG", animation);
    // Names are returned in the order of the clips, including the empty one.
    EXPECT_EQ(LuaValue("table.concat(LuaHelper.GetAnimationNames(FLAG), ',')"), "wave,slow,empty");
}

TEST_F(CharacterActorTest, PositionMoveCrossesAGeneratedNavMeshAndEndsFacingItsTarget) {
    const auto folder = Navigation::Tests::TempFolder("actor");
    const auto path = folder / "wall.bin";
    // The mesh goes through a file because Initialize takes a path.
    Navigation::SaveNavMeshFile(
        Navigation::BuildNavMesh(Navigation::Tests::PlaneWithWall(), Navigation::Tests::SmallTiles()), path);
    // Takes out the fake installed by the fixture, so that it can't answer in place of the loaded
    // mesh.
    Navigation::KesNavigation::SetModule(nullptr);
    Navigation::KesNavigation::Initialize(path.string());
    ASSERT_TRUE(Navigation::KesNavigation::IsLoadNavMeshData());

    CharacterActor* a = Actor({-5, 0, 0});
    a->SetIsIgnoreSlopeAngle(false);
    Lua("doneCalls = 0 function onDone() doneCalls = doneCalls + 1 end");
    a->SetMoveToNodeDoneHandler(KesLua::Instance()->vm()->GetFunction("onDone").ToStdFunction<void()>());
    const Vector3 target{5, 0, 0};
    a->PositionMove(target, 4);
    // Copied before the walk begins, because the last two nodes are needed once it is over. The
    // check below also keeps the later `size() - 2` within range.
    const std::vector<Vector3> nodes = a->mover()->path();
    ASSERT_GE(nodes.size(), 2u) << "round the wall";
    // Deterministic frames: at 4 units per second the way round takes well under 2,000 frames.
    int frames = 0;
    while (LuaValue("doneCalls") != "2" && frames < 2000) runtime.RunFrames(1), ++frames;
    ASSERT_EQ(LuaValue("doneCalls"), "2") << "the last node, then at rest";
    // Further frames at rest must not report the end of the move again.
    runtime.RunFrames(30);
    EXPECT_EQ(LuaValue("doneCalls"), "2");
    EXPECT_LT((a->position() - target).magnitude(), 0.1f);
    EXPECT_FALSE(Has<StartPositionMoving>(a));
    EXPECT_FALSE(Has<StartRotating>(a));
    // The final heading comes from the stretch between the last two nodes, not from the straight
    // line between start and target.
    const Vector3 last = nodes.back() - nodes[nodes.size() - 2];
    const float expected = KesMath::DirectionToRotation(last.x, last.z);
    const float now = Get<NowRotation>(a).Value;
    EXPECT_LT(std::fabs(now - Get<TargetRotation>(a).Value), 0.001f);
    // The remainder folds the difference into -180..180, so 359 and -1 count as the same heading.
    const float off = std::fabs(std::remainder(now - expected, 360.0f));
    EXPECT_LT(off, 2.0f) << "facing along the last stretch";
    // The transform reports 0 to 360, but the component may hold a negative angle. For 270 and -90
    // the sum is 270 + 90 + 720 = 1080, which leaves 0.
    EXPECT_NEAR(std::fmod(a->transform()->eulerAngles().y - now + 720, 360.0f), 0, 1e-3f);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Kestrune::Tests

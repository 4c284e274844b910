// The movement and turning systems on their own world, stepped at a fixed dt.
#include "kestrune/characters/movement/movement_systems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/characters/actor/actor_fixture.h"

namespace Kestrune::Tests {
namespace {

using namespace ECS;
using Engine::Entities::Entity;
using Engine::Entities::World;

// Holds a world apart from the default one, so an Update call advances it by exactly the dt given.
// Tests that run frames instead work on actors whose entities live in the default world, where the
// runtime steps the systems.
class MovementSystemsTest : public ActorFixture {
protected:
    World world{"Movement"};
    // The systems must exist before a test body runs, because Moves and Turns dereference the
    // lookup without checking it.
    void SetUp() override {
        ActorFixture::SetUp();
        CreateMovementSystems(world);
    }
    PositionMoveSystem& Moves() { return *world.GetExistingSystem<PositionMoveSystem>(); }
    RotatingSystem& Turns() { return *world.GetExistingSystem<RotatingSystem>(); }
    Engine::Entities::EntityManager& M() { return world.entityManager(); }
    // A bare movement entity (no animator, no mover).
    Entity Bare() {
        Entity e = M().CreateEntity();
        // With null for animator and mover the results stay in the components, which is where the
        // tests read them.
        Turns().InitRotationComponent(e, nullptr);
        Moves().InitPositionMoveComponent(e, nullptr, nullptr);
        M().AddComponent(e, MapIconInfo{});
        return e;
    }
};

// The target speed depends on what lies ahead. On the last node a distance under 1 scales
// MoveSpeed, so 0.5 * 4 = 2; an earlier node or a longer way asks for the full 4. The current
// speed then moves toward the target by a limited step: from 3 with no input, 25 * 0.1 = 2.5 comes
// off and 0.5 is left.
TEST_F(MovementSystemsTest, SpeedEasesTowardTheTargetOfThePathOrTheLastNode) {
    struct Case {
        Vector3 direction;
        float moveSpeed;
        bool lastNode, input;
        float start, expected;
    };
    // dt 0.1: at most 2 up (input) or 2.5 down per step.
    const Case cases[] = {
        {{0.5f, 0, 0}, 4, true, true, 0, 2},   // last node 0.5 away: target 2
        {{0.5f, 0, 0}, 4, false, true, 0, 2},  // not last: target 4, one step of 2
        {{0.5f, 0, 0}, 4, false, true, 3, 4},  // within one step: the target
        {{3, 0, 0}, 4, true, true, 3.5f, 4},   // farther than 1: MoveSpeed
        {{0, 0, 0}, 4, true, false, 3, 0.5f},  // at rest target 0, easing down at 25
    };
    for (const Case& c : cases) {
        Entity e = Bare();
        // The components are written directly instead of through the system's start call, so a row
        // fixes exactly the inputs of the easing and no path is involved.
        M().AddComponent<StartPositionMoving>(e);
        M().SetComponentData(e, PositionMoving{c.direction, c.moveSpeed});
        M().SetComponentData(e, IsLastNode{c.lastNode});
        M().SetComponentData(e, InputMove{c.input, c.input});
        M().SetComponentData(e, ForwardSpeed{c.start, 0, false});
        world.Update(0.1f);
        const ForwardSpeed s = M().GetComponentData<ForwardSpeed>(e);
        EXPECT_NEAR(s.Value, c.expected, 1e-5f) << c.start << " -> " << c.expected;
        EXPECT_NEAR(s.Delta, std::fabs(c.expected - c.start), 1e-5f);
        EXPECT_TRUE(s.IsDirty) << "no animator took it";
        // The second step must change nothing while the value waits to be taken. Rows two and five
        // would show a slip: 2 would go on to 4, and 0.5 would fall to 0.
        world.Update(0.1f);
        EXPECT_NEAR(M().GetComponentData<ForwardSpeed>(e).Value, c.expected, 1e-5f)
            << "dirty: not eased again";
        M().DestroyEntity(e);
    }
}

TEST_F(MovementSystemsTest, ForcedMovesStepToTheirDurationThenEnd) {
    struct Case {
        float moveTime;
        std::vector<float> steps;  // x travelled per frame at speed 1
    };
    // A move of 0.15 s takes a full step of 0.1 and then the remaining 0.05, and ends in that
    // frame. A move of 0.2 s is used up by two full steps, but the component goes away in a third
    // frame that travels 0.
    const Case cases[] = {{0.15f, {0.1f, 0.05f}}, {0.2f, {0.1f, 0.1f, 0.0f}}};
    for (const Case& c : cases) {
        CharacterActor* a = Actor({0, 0, 0}, false);
        Entity e = M().CreateEntity();  // an entity of this world over the actor's mover
        Moves().InitPositionMoveComponent(e, nullptr, a->mover());
        Moves().StartForceMoving(e, {1, 0, 0}, c.moveTime);
        float x = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_TRUE(M().HasComponent<StartForceMoving>(e)) << "frame " << i;
            world.Update(0.1f);
            const float now = a->mover()->Position().x;
            EXPECT_NEAR(now - x, c.steps[i], 1e-5f) << c.moveTime << " frame " << i;
            x = now;
        }
        EXPECT_FALSE(M().HasComponent<StartForceMoving>(e)) << "removed after the last step";
        Engine::DestroyImmediate(a->gameObject());
    }
}

TEST_F(MovementSystemsTest, AForcedMoveGoesStraightEvenWhenThePathWaits) {
    CharacterActor* a = Actor({0, 0, 0}, false);
    a->mover()->OnGetPath({{0, 0, 0}, {0, 0, 5}});  // a path along +z
    Entity e = M().CreateEntity();
    Moves().InitPositionMoveComponent(e, nullptr, a->mover());
    Moves().StartPositionMoving(e, "", {0, 0, 5}, 4, false);
    // Both moves are now on the entity. The forced one runs at 2 per second along +x, so a step of
    // 0.1 s gives 0.2 on x and nothing on z.
    Moves().StartForceMoving(e, {2, 0, 0}, 0.3f);
    world.Update(0.1f);
    EXPECT_NEAR(a->mover()->Position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(a->mover()->Position().z, 0, 1e-5f) << "not toward node 0";
    EXPECT_EQ(a->mover()->path().size(), 1u) << "the path resumes after the forced move";
    EXPECT_TRUE(M().HasComponent<StartPositionMoving>(e));
}

TEST_F(MovementSystemsTest, TurnsStepAtTheirSpeedAndEndWithinTolerance) {
    struct Case {
        float from, to, speed;
        std::vector<float> yaws;  // after each frame at dt 0.1
    };
    // A step is speed * dt. At 1200 that is 120 degrees, so 350 is reached by 120, 240 and a last
    // step of 110, the long way up rather than 10 degrees down. At 100 it is 10 degrees, here
    // downwards. A turn to the yaw already held still lasts one frame before its component is
    // removed.
    const Case cases[] = {
        {0, 350, 1200, {120, 240, 350}},
        {0, -30, 100, {-10, -20, -30}},
        {45, 45, 1200, {45}},
    };
    for (const Case& c : cases) {
        Entity e = Bare();
        M().SetComponentData(e, NowRotation{c.from});
        Turns().StartRotating(e, c.to, c.speed, RotDirDefine::MinDegree);
        for (size_t i = 0; i < c.yaws.size(); ++i) {
            ASSERT_TRUE(M().HasComponent<StartRotating>(e)) << c.to << " frame " << i;
            world.Update(0.1f);
            EXPECT_NEAR(M().GetComponentData<NowRotation>(e).Value, c.yaws[i], 1e-4f);
        }
        EXPECT_FALSE(M().HasComponent<StartRotating>(e)) << "ended in the last transform pass";
    }
}

TEST_F(MovementSystemsTest, StopsEndOnlyMovingEntitiesAndReportTheEnd) {
    CharacterActor* a = Actor({0, 0, 0});
    // The actor's entity belongs to the default world, so the system is looked up there; Moves()
    // would return the one of the test's own world.
    PositionMoveSystem& moves =
        *Engine::Entities::World::DefaultGameObjectInjectionWorld().GetExistingSystem<PositionMoveSystem>();
    moves.StopMoveImmediately(a->actorEntity);
    EXPECT_FALSE(Has<StopMoveImmediately>(a)) << "idle: nothing";
    moves.StartInputMoving(a->actorEntity, "Hero_controller", {1, 0, 0}, 4, false);
    // The move needs some frames to build up speed, or the zero checked after the stop would prove
    // nothing.
    runtime.RunFrames(3);
    EXPECT_GT(Get<ForwardSpeed>(a).Value, 0);
    a->mover()->isMoveToNodeDone = false;
    moves.StopMoveImmediately(a->actorEntity);
    EXPECT_TRUE(Has<StopMoveImmediately>(a));
    EXPECT_FALSE(Has<StartInputMoving>(a));
    // The stop request replaces the input move at once but stays on the entity until the systems
    // run. The frame that consumes it must leave speed and direction at zero and the animator's
    // parameters cleared.
    runtime.RunFrames(1);
    EXPECT_FALSE(Has<StopMoveImmediately>(a));
    EXPECT_EQ(Get<ForwardSpeed>(a).Value, 0);
    EXPECT_EQ(Get<PositionMoving>(a).MoveDirection, Vector3::zero);
    EXPECT_FALSE(a->animator()->GetBool("InputDetected"));
    EXPECT_EQ(a->animator()->GetFloat("ForwardSpeed"), 0);
}

TEST_F(MovementSystemsTest, AZeroInputMoveComesToRest) {
    CharacterActor* a = Actor({0, 0, 0});
    int done = 0;
    a->SetMoveToNodeDoneHandler([&] { ++done; });
    // A zero direction counts as the last node, so the target speed scales with a distance of 0.
    // The move then finishes by itself, and the handler must have been called once over the three
    // frames, not once per frame.
    a->DirectionMove({0, 0}, 4);
    EXPECT_TRUE(Get<IsLastNode>(a).Value);
    runtime.RunFrames(3);
    EXPECT_FALSE(Has<StartInputMoving>(a)) << "target speed 0: the move ends below 0.2";
    EXPECT_EQ(done, 1);
}

TEST_F(MovementSystemsTest, AStopThenANewMoveInOneFrameKeepsTheNewMove) {
    CharacterActor* a = Actor({0, 0, 0});
    NextPath({{0, 0, 3}});
    a->PositionMove({0, 0, 3}, 4);
    runtime.RunFrames(5);
    a->StopMove(true);
    NextPath({{3, 0, 0}});
    // Stop and new move fall between the same two frames. A stop carried out late, in the next
    // frame, would clear the path and the move component set here.
    a->PositionMove({3, 0, 0}, 4);
    runtime.RunFrames(1);
    EXPECT_TRUE(Has<StartPositionMoving>(a));
    EXPECT_EQ(a->mover()->path().size(), 1u) << "the stop did not empty the new path";
    runtime.RunFrames(200);
    EXPECT_NEAR(a->position().x, 3, 0.05f);
}

TEST_F(MovementSystemsTest, AThrowingRotationListenerIsLoggedAndTheOthersRun) {
    CharacterActor* a = Actor({0, 0, 0});
    Lua(R"(turns = {}
           failing = function(yaw) error("turn listener broke") end
           counting = function(yaw) turns[#turns + 1] = yaw end)");
    Engine::Script::LuaVM& vm = *KesLua::Instance()->vm();
    a->AddRotationListener(vm.GetFunction("failing"));
    a->AddRotationListener(vm.GetFunction("counting"));
    a->AddRotationListener(vm.GetFunction("counting"));  // held once
    a->SetRotation(90, false, 1200, 0);
    runtime.RunFrames(2);
    // Two frames call the counting listener twice; had it been held twice there would be 4
    // entries. The failing one logs twice, so its error neither blocks the next listener nor
    // removes it from the list.
    EXPECT_EQ(LuaValue("#turns"), "2");
    EXPECT_EQ(Logged("turn listener broke"), 2u);
}

TEST_F(MovementSystemsTest, ParallelPassesEqualASequentialRun) {
    // Builds and steps a fresh world and returns three values per entity, in creation order, so
    // the two runs line up index by index.
    auto run = [&](bool parallel) {
        World w("Compare");
        w.parallelPasses = parallel;
        CreateMovementSystems(w);
        auto& moves = *w.GetExistingSystem<PositionMoveSystem>();
        auto& turns = *w.GetExistingSystem<RotatingSystem>();
        std::vector<Entity> es;
        for (int i = 0; i < 3000; ++i) {
            Entity e = w.entityManager().CreateEntity();
            turns.InitRotationComponent(e, nullptr);
            moves.InitPositionMoveComponent(e, nullptr, nullptr);
            // The inputs vary with i so that neighbours differ. Entity 7 gets direction (0.2, 0,
            // 1), speed 8 and false as the last argument, then a turn to -173 at 57 degrees per
            // second.
            moves.StartInputMoving(e, "", {float(i % 5) * 0.1f, 0, 1}, float(1 + i % 9), i % 2 == 0);
            turns.StartRotating(e, float(i % 360) - 180, float(50 + i % 700), RotDirDefine::MinDegree);
            es.push_back(e);
        }
        // Twelve steps make 0.4 s. A turn at 50 degrees per second covers 20 degrees in that time
        // and one at 749 almost 300, so slow turns are still running while fast ones have ended.
        for (int f = 0; f < 12; ++f) w.Update(1.0f / 30);
        std::vector<float> out;
        for (Entity e : es) {
            out.push_back(w.entityManager().GetComponentData<ForwardSpeed>(e).Value);
            out.push_back(w.entityManager().GetComponentData<NowRotation>(e).Value);
            out.push_back(w.entityManager().GetComponentData<InputMove>(e).Value);
        }
        return out;
    };
    // The vectors are compared float for float without a tolerance, so a result that depended on
    // the order of the threads would fail.
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
}  // namespace Kestrune::Tests

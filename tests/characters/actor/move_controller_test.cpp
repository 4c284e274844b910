#include "kestrune/characters/move_controller/move_controller.h"

#include <gtest/gtest.h>

#include "tests/characters/actor/actor_fixture.h"

namespace Kestrune::Tests {
namespace {

class MoveControllerTest : public ActorFixture {
protected:
    MoveController* Controller() {
        Engine::GameObject* go = Engine::GameObject::Create("Npc");
        auto* c = go->AddComponent<MoveController>();
        Engine::GameObject* model = Engine::GameObject::Create("Model");
        model->transform()->SetParent(go->transform(), false);
        auto* animator = model->AddComponent<Engine::Animator>();
        animator->SetController(controller.get());
        c->OnLoadAnimator(animator);
        runtime.RunFrames(1);  // Start
        return c;
    }
};

TEST_F(MoveControllerTest, MovesToAPointAlongTheAgentsPathAndStops) {
    MoveController* c = Controller();
    NextPath({{1, 0, 1}, {3, 0, 1}});
    c->PositionMove({3, 0, 1});
    ASSERT_TRUE(c->navMeshAgent->hasPath());
    int frames = 0;
    while (!c->navMeshAgent->isStopped && frames < 1200) runtime.RunFrames(1), ++frames;
    EXPECT_TRUE(c->navMeshAgent->isStopped) << "stopped on arrival";
    EXPECT_LT((c->position() - Vector3(3, 0, 1)).magnitude(), 0.05f);
    EXPECT_EQ(c->transform()->position(), c->position());
    runtime.RunFrames(60);
    EXPECT_FALSE(c->isMoving());
    EXPECT_NEAR(c->forwardSpeed, 0, 1e-4f);
}

TEST_F(MoveControllerTest, StickMovesGoUntilStoppedAndTurnsSnapWithinADegree) {
    MoveController* c = Controller();
    NextPath({{0, 0, 100}});  // the mesh's way ahead of the stick
    c->DirectionMove({0, 1});
    runtime.RunFrames(60);
    EXPECT_TRUE(c->isMoving());
    EXPECT_GT(c->position().z, 0.5f);
    c->StopMove();
    runtime.RunFrames(60);
    EXPECT_FALSE(c->isMoving());
    const float z = c->position().z;
    runtime.RunFrames(30);
    EXPECT_NEAR(c->position().z, z, 1e-4f) << "at rest";
    c->DirectionMove({0, 0});
    EXPECT_EQ(c->inputDirection.x, 0);

    c->targetRotation = c->rotation() + 10;  // closes by a fifth of the gap per fixed step
    const float before = c->rotation();
    c->FixedUpdate();
    EXPECT_NEAR(c->rotation(), before + 2, 1e-4f);
    c->targetRotation = c->rotation() + 0.9f;
    c->FixedUpdate();
    EXPECT_EQ(c->rotation(), c->targetRotation);
}

}  // namespace
}  // namespace Kestrune::Tests

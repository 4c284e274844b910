/*
 * Walks a MoveController through its tasks inside the actor fixture's runtime: going to a point,
 * following the stick, turning, reading the camera rig, ending a hit flash and owning an
 * appearance model. The tests share one helper that builds the controller and runs its first
 * frame. Where a path is needed it is queued with NextPath before the move call. After that a test
 * either lets frames run or calls FixedUpdate or Follow itself, when the effect of a single step
 * is to be measured.
 */
#include "kestrune/characters/move_controller/move_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_property.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/move_controller/free_look_camera_rig.h"
#include "tests/characters/actor/actor_fixture.h"

namespace Kestrune::Tests {
namespace {

class MoveControllerTest : public ActorFixture {
protected:
    // The animator sits on a child object and is handed over before the first frame, so Start
    // already finds it when that frame runs.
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
    // The cap of 1200 frames keeps a controller that never arrives from hanging the test; the
    // check after the loop fails instead.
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
    // Taken after the stop has had 60 frames to settle, so the next 30 frames measure drift at
    // rest and not the slowing down.
    const float z = c->position().z;
    runtime.RunFrames(30);
    EXPECT_NEAR(c->position().z, z, 1e-4f) << "at rest";
    c->DirectionMove({0, 0});
    EXPECT_EQ(c->inputDirection.x, 0);

    c->targetRotation = c->rotation() + 10;  // closes by a fifth of the gap per fixed step
    const float before = c->rotation();
    c->FixedUpdate();
    EXPECT_NEAR(c->rotation(), before + 2, 1e-4f);
    // A gap of 0.9 is under one degree, so the step lands exactly on the target; a fifth of it
    // would have moved 0.18.
    c->targetRotation = c->rotation() + 0.9f;
    c->FixedUpdate();
    EXPECT_EQ(c->rotation(), c->targetRotation);
}

TEST_F(MoveControllerTest, StickDirectionsTurnByTheRigsHorizontalAxis) {
    MoveController* c = Controller();
    auto* rig = Engine::GameObject::Create("Rig")->AddComponent<FreeLookCameraRig>();
    rig->follow = c->transform();
    rig->horizontalAxisValue = 90;
    rig->verticalAxisValue = 0;
    c->offsetCamera = rig;
    NextPath({{100, 0, 0}});
    c->DirectionMove({0, 1});  // "forward" on the stick is the rig's view direction, +x
    c->FixedUpdate();
    EXPECT_NEAR(c->moveDirection.x, 1, 1e-5f);
    EXPECT_NEAR(c->moveDirection.z, 0, 1e-5f);

    rig->Follow();  // behind the target along its view, level with the point above it
    const Vector3 at = c->transform()->position();
    // With the horizontal axis at 90 the view is +x, so "behind" is -radius on x. The vertical
    // axis at 0 adds no tilt, which leaves height as the whole y offset.
    EXPECT_NEAR((rig->transform()->position() - (at + Vector3(-rig->radius, rig->height, 0))).magnitude(), 0,
                1e-4f);
    EXPECT_NEAR(rig->transform()->forward().x, 1, 1e-4f);
}

TEST_F(MoveControllerTest, TheHitFlashEndsOnTheRenderersOwnBlocksOnly) {
    MoveController* c = Controller();
    const int flash = Engine::ShaderProperty::PropertyToID("_Flash");
    const int tint = Engine::ShaderProperty::PropertyToID("_Tint");
    auto shared = std::make_unique<Engine::Material>("Skin");
    // The shared material and the renderer's block both start with _Flash at 1, so the final
    // values show which of the two was written.
    shared->SetFloat(flash, 1);
    auto* mesh = Engine::GameObject::Create("Body")->AddComponent<Engine::MeshRenderer>();
    mesh->sharedMaterial = shared.get();
    Engine::MaterialPropertyBlock block;
    block.SetFloat(flash, 1);
    block.SetFloat(tint, 0.5f);
    mesh->SetPropertyBlock(block);
    c->renderer = mesh;
    // flashTime is a moment on the engine's clock, here 0.05 s ahead, and goes to 0 when the flash
    // has ended.
    c->flashTime = static_cast<float>(Engine::Time::time()) + 0.05f;

    // The limit is real time rather than a frame count; if it runs out, the assertion after the
    // loop fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (c->flashTime != 0 && std::chrono::steady_clock::now() < deadline) runtime.RunFrames(1);
    ASSERT_EQ(c->flashTime, 0);
    Engine::MaterialPropertyBlock after;
    mesh->GetPropertyBlock(after);
    EXPECT_EQ(after.GetFloat(flash), 0.0f);
    EXPECT_EQ(after.GetFloat(tint), 0.5f) << "the renderer's other values stay";
    EXPECT_EQ(shared->GetFloat(flash), 1.0f) << "characters sharing the material keep their flash";
}

TEST_F(MoveControllerTest, MakesItsAppearanceModelAndDisposesItWhenDestroyed) {
    MoveController* c = Controller();
    ASSERT_NE(c->model, nullptr);
    EXPECT_EQ(c->model->Parent(), c->transform());
    // Other models may already be registered, so the last check compares with this count and
    // expects one fewer, not zero.
    const size_t models = Character::KesCharacter::Instance()->ModelCount();
    EXPECT_GE(models, 1u);
    c->OnBodyChanged();  // no body yet: no animator
    EXPECT_EQ(c->animator.Get(), nullptr);

    // This extra reference keeps the model alive past its controller, so Disposed can still be
    // read afterwards.
    const std::shared_ptr<Character::CharacterModel> model = c->model;
    Engine::Destroy(c->gameObject());
    runtime.RunFrames(2);
    EXPECT_TRUE(model->Disposed());
    EXPECT_EQ(Character::KesCharacter::Instance()->ModelCount(), models - 1);
}

}  // namespace
}  // namespace Kestrune::Tests

/*
 * Checks how a listener object follows a position target and a rotation target, and how it glides
 * when the position target changes. The fixture builds a runtime with a loaded scene, a tagged
 * camera, a second transform to aim at and the object carrying the controller. A test changes or
 * moves the targets, runs frames and then reads the controller's transform, because movement shows
 * after a frame and not in the setter call. Glide lengths are given in seconds and checked in
 * frames, 60 to the second.
 */
#include "kestrune/audio/listener/audio_listener_controller.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/types/type_registry.h"
#include "kestrune/audio/listener/register_types.h"

namespace Kestrune {
namespace {

using Engine::Quaternion;
using Engine::Vector3;

class AudioListenerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioListenerTypes(Engine::TypeRegistry::Instance());
        Engine::Scene& scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
        camera = Engine::GameObject::Create("Main Camera")->transform();
        // No test hands the controller its first targets. It is expected to find this object by
        // itself, so the camera is tagged and complete before the controller is created.
        camera->gameObject()->SetTag("MainCamera");
        camera->gameObject()->AddComponent<Engine::Camera>();
        camera->SetPosition(Vector3(1, 2, 3));
        camera->SetRotation(Quaternion::Euler(0, 90, 0));
        Engine::GameObject* go = Engine::GameObject::Create("AudioListener");
        go->AddComponent<Engine::AudioListener>();
        controller = go->AddComponent<AudioListenerController>();
        target = Engine::GameObject::Create("Target")->transform();
        // Differs from the camera's position in x alone, by 10, so one coordinate tells how far a
        // glide has come.
        target->SetPosition(Vector3(11, 2, 3));
    }
    Vector3 Position() const { return controller->transform()->position(); }
    Vector3 Forward() const { return controller->transform()->forward(); }
    static void Near(Vector3 a, Vector3 b, const char* what) {
        EXPECT_NEAR(Vector3::Distance(a, b), 0, 1e-3) << what << " " << a.x << "," << a.y << "," << a.z;
    }

    Engine::Runtime runtime;
    Engine::Transform* camera = nullptr;
    Engine::Transform* target = nullptr;
    AudioListenerController* controller = nullptr;
};

TEST_F(AudioListenerControllerTest, FollowsTheMainCameraUntilTold) {
    EXPECT_EQ(controller->positionTarget(), camera);
    EXPECT_EQ(controller->rotationTarget(), camera);
    EXPECT_NE(controller->listener(), nullptr);
    runtime.Step();
    Near(Position(), Vector3(1, 2, 3), "position");
    Near(Forward(), Vector3(1, 0, 0), "forward");
    camera->SetPosition(Vector3(0, 0, 5));
    camera->SetRotation(Quaternion::Euler(0, 180, 0));
    runtime.Step();
    Near(Position(), Vector3(0, 0, 5), "moved");
    Near(Forward(), Vector3(0, 0, -1), "turned");
}

TEST_F(AudioListenerControllerTest, GlidesToANewTargetKeepingItsRotationThenFollows) {
    runtime.Step();
    controller->SetPositionTarget(target, true, 1);
    EXPECT_TRUE(controller->isTransitioning());
    EXPECT_EQ(controller->positionTarget(), target);
    // Turned while the glide runs: the listener has to hold its old forward (1, 0, 0) until it
    // arrives and then take up (0, 0, 1).
    camera->SetRotation(Quaternion::Euler(0, 0, 0));
    runtime.RunFrames(30);
    // Thirty frames are half of the glide from x 1 to x 11. The wide bounds show that it is under
    // way without fixing its easing curve.
    const float x = Position().x;
    EXPECT_GT(x, 1.5f);
    EXPECT_LT(x, 10.5f);
    Near(Forward(), Vector3(1, 0, 0), "rotation kept while gliding");
    runtime.RunFrames(31);
    EXPECT_FALSE(controller->isTransitioning());
    Near(Position(), Vector3(11, 2, 3), "arrived");
    Near(Forward(), Vector3(0, 0, 1), "rotation target followed again");
    target->SetPosition(Vector3(20, 0, 0));
    runtime.Step();
    Near(Position(), Vector3(20, 0, 0), "follows the new target");
}

TEST_F(AudioListenerControllerTest, NoGlideForTheSameTargetOrWithoutTransition) {
    const struct {
        const char* name;
        bool sameTarget;
        bool transition;
    } cases[] = {{"same target", true, true}, {"no transition", false, false}};
    for (const auto& c : cases) {
        // Makes the camera the target again, so the first row really asks for the target it
        // already has.
        controller->SetPositionTarget(camera, false, 0);
        runtime.Step();
        controller->SetPositionTarget(c.sameTarget ? camera : target, c.transition, 1);
        EXPECT_FALSE(controller->isTransitioning()) << c.name;
        runtime.Step();
        Near(Position(), c.sameTarget ? camera->position() : target->position(), c.name);
    }
}

TEST_F(AudioListenerControllerTest, DestroyedOrMissingTargetStopsFollowing) {
    runtime.Step();
    controller->SetPositionTarget(target, false, 0);
    runtime.Step();
    Engine::Destroy(target->gameObject());
    runtime.Step();
    // Moving the camera shows that a lost target does not send the listener back to the main
    // camera.
    camera->SetPosition(Vector3(-5, 0, 0));
    runtime.RunFrames(2);
    Near(Position(), Vector3(11, 2, 3), "stays where it was");
    controller->SetPositionTarget(nullptr, true, 1);
    EXPECT_FALSE(controller->isTransitioning());
    runtime.Step();
    Near(Position(), Vector3(11, 2, 3), "no target");
    controller->SetPositionTarget(camera, false, 0);
    runtime.Step();
    Near(Position(), Vector3(-5, 0, 0), "a new target resumes following");
}

TEST_F(AudioListenerControllerTest, ANewGlideReplacesTheRunningOne) {
    runtime.Step();
    controller->SetPositionTarget(target, true, 1);
    runtime.RunFrames(30);
    Engine::Transform* other = Engine::GameObject::Create("Other")->transform();
    other->SetPosition(Vector3(0, 10, 0));
    controller->SetPositionTarget(other, true, 0.5f);
    runtime.RunFrames(20);
    EXPECT_TRUE(controller->isTransitioning());
    // Makes 32 frames against the second glide's 30. The first glide's 60 would be over by now
    // too, at 62 frames in all, so the end position is what tells the two apart.
    runtime.RunFrames(12);
    EXPECT_FALSE(controller->isTransitioning());
    Near(Position(), Vector3(0, 10, 0), "second glide's end");
    controller->ClearSeq();
    controller->ClearSeq();
}

}  // namespace
}  // namespace Kestrune

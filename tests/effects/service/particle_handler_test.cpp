/*
 * Creates particle handles directly and follows them from play to disposal: the end time, the
 * values applied to the systems, placement, callbacks and the return to the pool. Four pools are
 * filled first, so Create finds its template at once. A handle takes an instance from the pool,
 * sets it up through its controller, and on disposal restores it and gives it back. Several tests
 * rely on the next play getting that same instance again.
 */
#include "kestrune/effects/service/particle_handler.h"

#include <cmath>

#include "tests/effects/support/effect_fixture.h"

namespace Kestrune::Effect::Tests {
namespace {

using Engine::Vector3;

class ParticleHandlerTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        for (const char* name : {"Particle_00012", "Particle_00013", "Particle_00014", "Particle_00015"}) Pool(name);
        parent = Engine::GameObject::Create("Parent")->transform();
    }
    // Passes a recognizable offset, scale and parent, so the placement test can check them. A
    // duration of 0 plays once, a negative one loops, and a positive one is the time itself.
    ParticleHandlerPtr Make(int key, float duration, float speed, OnEndCallback onEnd = nullptr, int layer = -1,
                            bool useParentLayer = false) {
        return ParticleHandler::Create(key, parent, Vector3(1, 2, 3), Vector3::zero, Vector3(2, 2, 2), duration,
                                       nullptr, speed, useParentLayer, std::move(onEnd), layer);
    }

    Engine::Transform* parent = nullptr;
};

TEST_F(ParticleHandlerTest, EndTimesFollowTheDurationMaxDurationAndSpeed) {
    // A single play lasts the template's maximum duration divided by the speed: 2 / 2 = 1. When
    // that maximum is 0, the longest system counts instead, so 5.4 at speed 1 and 5.4 / 2 = 2.7 at
    // speed 2. An explicit duration of 3 stays 3, and speed 0 is raised to 0.01, giving 2 / 0.01 =
    // 200.
    const struct {
        const char* name;
        int key;
        float duration, speed;
        float lifeTime;  // play_LifeTime: seconds of game time until the end
    } cases[] = {
        {"once: max duration 2 at speed 2", 12, 0, 2, 1},
        {"once: computed from the systems", 13, 0, 1, 5.4f},
        {"once: computed, at speed 2", 13, 0, 2, 2.7f},
        {"once: a controller as made ends at the next step", 14, 0, 1, -1},
        {"duration 3 at speed 0.5: not scaled", 12, 3, 0.5f, 3},
        {"speed 0 plays at 0.01", 12, 0, 0, 200},
    };
    for (const auto& c : cases) {
        ParticleHandlerPtr handler = Make(c.key, c.duration, c.speed);
        ASSERT_NE(handler->pooledObject(), nullptr) << c.name;
        EXPECT_NEAR(handler->play_LifeTime(), c.lifeTime, 1e-4) << c.name;
        EXPECT_TRUE(handler->pooledObject()->activeSelf()) << c.name;
        EXPECT_TRUE(System(handler, 0)->isPlaying()) << c.name;
        // The -1 row is left out because it ends at the next step and has no span to wait through.
        // The others are checked two frames early: 1 second is 60 frames, so the handle is alive
        // after 58 and gone after 62.
        if (c.lifeTime > 0.1f) {
            runtime.RunFrames(Frames(c.lifeTime) - 2);
            EXPECT_FALSE(handler->disposed()) << c.name;
        }
        runtime.RunFrames(4);
        EXPECT_TRUE(handler->disposed()) << c.name;
        // One idle object after each case shows that the instance went back and that later cases
        // of the same key reused it.
        EXPECT_EQ(Idle("Particle_000" + std::to_string(c.key)), 1u) << c.name;
    }
}

TEST_F(ParticleHandlerTest, SetupChangesTheUnlockedSystemsAndDisposalRestoresThem) {
    // The root takes duration 3 and stops looping. The child's locks keep its duration of 1 and
    // its loop flag, but speed has no lock and becomes 0.5 on both.
    ParticleHandlerPtr handler = Make(12, 3, 0.5f);
    Engine::ParticleSystem* root = System(handler, 0);
    Engine::ParticleSystem* child = System(handler, 1);
    EXPECT_FLOAT_EQ(root->duration(), 3);
    EXPECT_FLOAT_EQ(child->duration(), 1);  // locked
    EXPECT_FALSE(root->loop());
    EXPECT_TRUE(child->loop());  // locked loop keeps its authored flag
    EXPECT_FLOAT_EQ(root->simulationSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(child->simulationSpeed(), 0.5f);
    // Disposal clears the particles as well, so the next user of the instance does not start with
    // leftovers.
    handler->Stop();
    EXPECT_FLOAT_EQ(root->duration(), 1);
    EXPECT_FLOAT_EQ(root->simulationSpeed(), 1);
    EXPECT_TRUE(root->isStopped());
    EXPECT_EQ(root->particleCount(), 0);

    ParticleHandlerPtr looping = Make(12, -1, 1);
    EXPECT_TRUE(System(looping, 0)->loop());
    EXPECT_EQ(looping->play_LifeTime(), -1);
    // Ten seconds is 600 frames, far past the maximum duration of 2, which does not end a looping
    // play.
    runtime.RunFrames(Frames(10));
    EXPECT_FALSE(looping->disposed());
    looping->Stop();
    EXPECT_TRUE(looping->disposed());
}

TEST_F(ParticleHandlerTest, AReusedInstanceGetsTheSpeedOfEachPlay) {
    // The second play gets the instance of the first. Its speed must read 2 again and not 4, as it
    // would if the speed were multiplied onto the value left by the previous play.
    for (int play = 0; play < 2; ++play) {
        ParticleHandlerPtr handler = Make(12, 0, 2);
        EXPECT_FLOAT_EQ(System(handler, 0)->simulationSpeed(), 2) << play;
        runtime.RunFrames(Frames(1.1));
        EXPECT_TRUE(handler->disposed()) << play;
    }
    // A pool size of 1 proves that both plays used one instance.
    EXPECT_EQ(Resource::Pool::KesPool::Find("Particle_00012")->PoolSize(), 1);
}

TEST_F(ParticleHandlerTest, LayersPlacementAndScale) {
    parent->gameObject()->SetLayer(8);
    parent->SetPosition(Vector3(10, 0, 0));
    // The parent's layer wins over a custom one when requested, so 8 is used and not 5. A custom
    // layer of -1 falls back to the default of 3 from the settings.
    const struct {
        const char* name;
        bool useParentLayer;
        int customLayer;
        int layer;
    } cases[] = {{"parent's layer", true, 5, 8}, {"custom layer", false, 5, 5}, {"settings' default", false, -1, 3}};
    for (const auto& c : cases) {
        ParticleHandlerPtr handler = Make(12, 0, 1, nullptr, c.customLayer, c.useParentLayer);
        Engine::GameObject* root = handler->pooledObject();
        EXPECT_EQ(root->layer(), c.layer) << c.name;
        EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->layer(), 4) << c.name;  // locked row
        EXPECT_EQ(root->transform()->parent(), parent) << c.name;
        EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 3)) << c.name;
        EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2)) << c.name;
        handler->Stop();
    }
    // Layers run from 0 to 31, so 32 is refused, as is a duration that is not a number. Both are
    // reported by exception, not by a null handle.
    EXPECT_THROW(Make(12, 0, 1, nullptr, 32), std::invalid_argument);
    EXPECT_THROW(Make(12, std::nanf(""), 1), std::invalid_argument);
    // The fourth argument is the direction to face, not a set of angles: the instance's forward
    // axis ends up along (1, 0, 0).
    ParticleHandlerPtr facing = ParticleHandler::Create(12, parent, Vector3::zero, Vector3(1, 0, 0), Vector3::one, 0,
                                                        nullptr, 1, false, nullptr, -1);
    EXPECT_NEAR(Vector3::Distance(facing->pooledObject()->transform()->forward(), Vector3(1, 0, 0)), 0, 1e-4);
}

TEST_F(ParticleHandlerTest, TheEndIsReportedOnceAndADisposedHandleLetsGo) {
    int ended = 0;
    ParticleHandlerPtr handler = Make(12, 0, 2, [&] { ++ended; });
    // Kept aside to recognize the instance when the pool hands it out again.
    Engine::GameObject* instance = handler->pooledObject();
    runtime.RunFrames(Frames(1.1));
    ASSERT_TRUE(handler->disposed());
    EXPECT_EQ(ended, 1);
    ParticleHandlerPtr next = Make(12, -1, 1);
    ASSERT_EQ(next->pooledObject(), instance);
    // The old handle no longer owns the instance, which now belongs to the next one. Stopping or
    // disposing it again must not end the new effect, return its object or report a second end.
    handler->Stop();
    handler->Dispose();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_TRUE(System(next, 0)->isPlaying());
    EXPECT_EQ(Idle("Particle_00012"), 0u);
    next->Stop();
}

TEST_F(ParticleHandlerTest, ATemplateWithoutAControllerGoesStraightBack) {
    Engine::LogCapture log;
    int ended = 0;
    ParticleHandlerPtr handler = Make(15, 0, 1, [&] { ++ended; });
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "ParticleError [ Particle_00015 ] 未掛ParticleController"));
    // The handle is already disposed when Create returns, and the end callback has already run, so
    // callers may get a handle that is finished from the start.
    EXPECT_TRUE(handler->disposed());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Idle("Particle_00015"), 1u);
    handler->Stop();
    EXPECT_EQ(ended, 1);
}

TEST_F(ParticleHandlerTest, CallbacksGetTheRootAndTheirFailuresChangeNothing) {
    Engine::LogCapture log;
    Engine::GameObject* got = nullptr;
    ParticleHandlerPtr handler = ParticleHandler::Create(
        12, parent, Vector3::zero, Vector3::zero, Vector3::one, 0,
        [&](Engine::GameObject* root) {
            got = root;
            throw std::runtime_error("load callback failed");
        },
        2, false, [] { throw std::runtime_error("end callback failed"); }, -1);
    EXPECT_EQ(got, handler->pooledObject());
    EXPECT_FLOAT_EQ(handler->play_LifeTime(), 1);
    runtime.RunFrames(Frames(1.1));
    EXPECT_TRUE(handler->disposed());
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "load callback failed"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "end callback failed"));
    EXPECT_EQ(Idle("Particle_00012"), 1u);
}

TEST_F(ParticleHandlerTest, AnEffectNobodyHoldsStillEnds) {
    // Dropping the caller's handle does not stop the effect. It runs its 1 second and gives the
    // instance back by itself.
    Make(12, 0, 2).reset();
    runtime.RunFrames(Frames(1.1));
    EXPECT_EQ(Idle("Particle_00012"), 1u);
}

}  // namespace
}  // namespace Kestrune::Effect::Tests

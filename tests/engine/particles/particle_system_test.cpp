/*
 * Drives particle systems through a runtime frame by frame and checks their playback state, clock
 * and particle counts. The fixture supplies the runtime and a factory that hands out a quiet
 * system: no loop, no emission, a duration of 1 s, stopped and empty. Each test then switches on
 * just what it needs, calls Play or Simulate and advances time in whole frames. The last tests
 * leave playback aside and cover curve evaluation, reading and writing the module as JSON, and the
 * renderer's layer. Expected counts follow from rate times time, so lifetimes are chosen to keep
 * deaths out of the way.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/content/animation_curve_codec.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/particles/register_types.h"
#include "engine/types/type_registry.h"

namespace Engine::ParticleTests {
namespace {

// Frames of 1/60 s.
class ParticleSystemTest : public ::testing::Test {
protected:
    // Registration has to come before any test looks up the type information of ParticleSystem in
    // the shared registry.
    void SetUp() override { RegisterParticleTypes(TypeRegistry::Instance()); }
    // The settings can only follow AddComponent, by which time the system is already playing with
    // its defaults. The final Stop clears that run, so a test starts at time 0 with no particles.
    // The scene object is left to the caller, and a parent must already exist.
    ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetPlayOnAwake(false);
        ps->SetLoop(false);
        ps->SetDuration(1);
        ps->SetRateOverTime(0);
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // it played on awake
        return ps;
    }
    // Adds 0.5 to round to the nearest frame, as a plain cast would lose one when the product
    // falls just short of a whole number. For example, 0.52 s is 31.2 and gives 31 frames.
    static int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

    Runtime runtime;
};

TEST_F(ParticleSystemTest, MainModuleDecidesWhenPlaybackEnds) {
    // The speed scales the clock: 0.25 s at speed 2 reads 0.5. A delay holds the clock at 0 while
    // the system already counts as playing, so 1.0 s with a delay of 0.5 reads 0.5. A loop wraps,
    // so 2.5 s reads 0.5 as well, and a finished system is back at 0.
    const struct {
        const char* name;
        float speed;
        MinMaxCurve delay;
        bool loop;
        double at;
        bool playing;
        float time;
    } cases[] = {
        {"halfway", 1, MinMaxCurve(0.0f), false, 0.5, true, 0.5f},
        {"ended", 1, MinMaxCurve(0.0f), false, 1.02, false, 0},
        {"twice as fast", 2, MinMaxCurve(0.0f), false, 0.25, true, 0.5f},
        {"twice as fast, ended", 2, MinMaxCurve(0.0f), false, 0.52, false, 0},
        {"in the delay", 1, MinMaxCurve(0.5f), false, 0.4, true, 0},
        {"after the delay", 1, MinMaxCurve(0.5f), false, 1.0, true, 0.5f},
        {"delay of two constants", 1, MinMaxCurve(0.5f, 0.5f), false, 1.0, true, 0.5f},
        {"looping", 1, MinMaxCurve(0.0f), true, 2.5, true, 0.5f},
    };
    for (const auto& c : cases) {
        ParticleSystem* ps = Make(c.name);
        ps->SetSimulationSpeed(c.speed);
        ps->SetStartDelay(c.delay);
        ps->SetLoop(c.loop);
        ps->Play();
        runtime.RunFrames(Frames(c.at));
        EXPECT_EQ(ps->isPlaying(), c.playing) << c.name;
        EXPECT_NEAR(ps->time(), c.time, 1e-3) << c.name;
        // Removes the system at once so that it does not keep running during the frames of the
        // next case.
        DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, ParticlesLiveTheirLifetimeAfterEmissionEnds) {
    ParticleSystem* ps = Make("Sparks");
    ps->SetRateOverTime(10);
    ps->SetStartLifetime(MinMaxCurve(2.0f));
    ps->Play();
    runtime.RunFrames(Frames(1.0));
    // Ten per second for 1 s, and with a lifetime of 2 s none has died yet.
    EXPECT_EQ(ps->particleCount(), 10);
    runtime.RunFrames(Frames(0.5));
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // until the last particle died
    // This brings the total to 3.1 s. The last particle is born by 1 s and lives 2 s, so all are
    // gone by then.
    runtime.RunFrames(Frames(1.6));
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenOnRequest) {
    ParticleSystem* root = Make("Root");
    ParticleSystem* child = Make("Child", root->transform());
    ParticleSystem* grandchild = Make("Grandchild", child->transform());
    grandchild->gameObject()->SetActive(false);
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // The root is already playing, yet the call still has to pass on to its children. It also
    // reaches the grandchild, whose object is inactive.
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isPlaying());
    // Set only on the child, so the counts below do not depend on the other systems; 5 s outlasts
    // the frames run here.
    child->SetRateOverTime(60);
    child->SetStartLifetime(MinMaxCurve(5.0f));
    runtime.RunFrames(10);
    ASSERT_GT(child->particleCount(), 0);

    root->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_FALSE(child->isStopped());  // its particles live on
    const int left = child->particleCount();
    runtime.RunFrames(10);
    // An unchanged count shows that nothing new is emitted and that the living particles were not
    // cleared.
    EXPECT_EQ(child->particleCount(), left);
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isStopped());
    EXPECT_TRUE(grandchild->isStopped());
}

TEST_F(ParticleSystemTest, SimulateRunsAheadAndPauses) {
    ParticleSystem* ps = Make("Preview");
    ps->SetRateOverTime(10);
    ps->SetStartLifetime(MinMaxCurve(1.0f, 3.0f));
    ps->SetUseAutoRandomSeed(false);
    ps->SetRandomSeed(7);
    // Runs half a second at once without any runtime frames and leaves the system paused. The
    // shortest lifetime is 1 s, so all 5 particles (10 per second for 0.5 s) are still alive.
    ps->Simulate(0.5f);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_NEAR(ps->time(), 0.5f, 1e-4);
    EXPECT_EQ(ps->particleCount(), 5);
    runtime.RunFrames(5);
    EXPECT_NEAR(ps->time(), 0.5f, 1e-4);  // paused
    // The last argument turns off the restart, so the time goes on from 0.5 to 0.75 instead of
    // starting over at 0.25.
    ps->Simulate(0.25f, true, false);
    EXPECT_NEAR(ps->time(), 0.75f, 1e-4);
    // Play resumes from the paused time: 0.75 plus 6 frames is 0.85.
    ps->Play();
    runtime.RunFrames(Frames(0.1));
    EXPECT_NEAR(ps->time(), 0.85f, 1e-3);
    ps->SetTime(0.2f);
    EXPECT_NEAR(ps->time(), 0.2f, 1e-6);
    // A time past the end is clamped to the duration of 1 s.
    ps->SetTime(9);
    EXPECT_NEAR(ps->time(), 1.0f, 1e-6);
}

TEST_F(ParticleSystemTest, AFixedSeedRepeatsTheParticlesAnAutomaticOneChangesThem) {
    ParticleSystem* ps = Make("Seeded");
    ps->SetDuration(3);
    ps->SetRateOverTime(20);
    ps->SetStartLifetime(MinMaxCurve(0.1f, 2.0f));
    // Replays from an empty system and samples the count every 20 frames, up to 2 s, which is
    // within the 3 s of emission. Lifetimes are drawn between 0.1 and 2 s, so the counts depend on
    // the seed.
    auto countsAfterPlay = [&] {
        std::vector<int> counts;
        ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->Play();
        for (int i = 0; i < 6; ++i) {
            runtime.RunFrames(20);
            counts.push_back(ps->particleCount());
        }
        return counts;
    };
    ps->SetUseAutoRandomSeed(false);
    ps->SetRandomSeed(42);
    const std::vector<int> first = countsAfterPlay();
    EXPECT_EQ(countsAfterPlay(), first);
    EXPECT_EQ(ps->randomSeed(), 42u);
    ps->SetUseAutoRandomSeed(true);
    countsAfterPlay();
    const uint32_t a = ps->randomSeed();
    countsAfterPlay();
    // Compares the seeds and not the counts, since two different seeds could still happen to give
    // equal counts.
    EXPECT_NE(ps->randomSeed(), a);
}

TEST_F(ParticleSystemTest, EmissionStopsAtMaxParticlesAndWhenDisabled) {
    ParticleSystem* ps = Make("Capped");
    ps->SetRateOverTime(600);
    ps->SetStartLifetime(MinMaxCurve(10.0f));
    ps->SetMaxParticles(7);
    ps->Play();
    // Half a second at 600 per second asks for 300 particles. They live 10 s, so no slot is freed
    // and the count stays at the cap.
    runtime.RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 7);
    ps->gameObject()->SetActive(false);
    // Deactivating the object stops the system at once, without a frame in between; activating it
    // again starts it because play on awake is now set.
    EXPECT_TRUE(ps->isStopped());
    ps->SetPlayOnAwake(true);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, MinMaxCurveModes) {
    // The fields are filled so that each mode gives a different result, which exposes a mode that
    // reads the wrong ones. Two constants give 1 + (5 - 1) x 0.5 = 3.
    MinMaxCurve c;
    c.constant = 2;
    c.constantMin = 1;
    c.constantMax = 5;
    c.curveMin = AnimationCurve::Linear(0, 0, 1, 2);
    c.curve = AnimationCurve::Linear(0, 2, 1, 4);
    c.curveMultiplier = 3;
    const struct {
        ParticleSystemCurveMode mode;
        float value;
    } cases[] = {{ParticleSystemCurveMode::Constant, 2},
                 {ParticleSystemCurveMode::Curve, 9},       // 3 x 3 at t 0.5
                 {ParticleSystemCurveMode::TwoCurves, 6},   // 3 x (1 + (3 - 1) x 0.5)
                 {ParticleSystemCurveMode::TwoConstants, 3}};
    for (const auto& k : cases) {
        c.mode = k.mode;
        EXPECT_NEAR(c.Evaluate(0.5f, 0.5f), k.value, 1e-4) << static_cast<int>(k.mode);
    }
}

TEST_F(ParticleSystemTest, ContentFormOfTheModuleAndItsCurves) {
    ParticleSystem* ps = Make("Loaded");
    const TypeInfo& info = *TypeRegistry::Instance().Of<ParticleSystem>();
    ReadContext ctx;
    info.ReadFields(nlohmann::json::parse(R"({"duration": 2, "loop": true, "simulationSpeed": 0.5,
        "startDelay": {"mode": "TwoConstants", "constantMin": 0.1, "constantMax": 0.3},
        "startLifetime": {"mode": "Curve", "curve": [[0, 1], [1, 3, 0, 0]], "curveMultiplier": 2},
        "randomSeed": 9, "useAutoRandomSeed": false})"),
                    ps, ctx);
    EXPECT_FLOAT_EQ(ps->duration(), 2);
    EXPECT_TRUE(ps->loop());
    EXPECT_FLOAT_EQ(ps->simulationSpeed(), 0.5f);
    EXPECT_EQ(ps->startDelay().mode, ParticleSystemCurveMode::TwoConstants);
    EXPECT_FLOAT_EQ(ps->startDelay().constantMax, 0.3f);
    // The last key has the value 3, and the multiplier of 2 makes it 6.
    EXPECT_NEAR(ps->startLifetime().Evaluate(1, 0), 6, 1e-4);
    EXPECT_EQ(ps->randomSeed(), 9u);
    WriteContext out;
    // The first key was read with time and value only; it is written in full, with both tangents
    // as 0.
    EXPECT_EQ(info.WriteFields(ps, out)["startLifetime"]["curve"].dump(), "[[0.0,1.0,0.0,0.0],[1.0,3.0,0.0,0.0]]");

    // The error path must name the innermost faulty part: the key that is too short, the element
    // that is not a number, or the curve that is not a list.
    const struct {
        const char* json;
        const char* error;
    } bad[] = {{R"({"startLifetime": {"curve": [[0]]}})", "/startLifetime/curve/0"},
               {R"({"startLifetime": {"curve": [["NaN", 1]]}})", "/startLifetime/curve/0/0"},
               {R"({"startLifetime": {"curve": 3}})", "/startLifetime/curve"}};
    for (const auto& b : bad) {
        try {
            info.ReadFields(nlohmann::json::parse(b.json), ps, ctx);
            // Reached only if the read did not throw. Exceptions other than FieldError are not
            // caught here and fail the test by themselves.
            ADD_FAILURE() << b.json;
        } catch (const FieldError& e) {
            EXPECT_EQ(e.Path(), b.error) << e.what();
        }
    }
}

TEST_F(ParticleSystemTest, RendererDrawsOnItsObjectsLayer) {
    ParticleSystem* ps = Make("Flame");
    auto* renderer = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    // The layer changes after the renderer was added, so the renderer has to follow its object and
    // not keep the earlier layer.
    ps->gameObject()->SetLayer(8);
    EXPECT_EQ(renderer->layer(), 8);
    renderer->SetSortingOrder(3);
    EXPECT_EQ(renderer->sortingOrder(), 3);
}

}  // namespace
}  // namespace Engine::ParticleTests

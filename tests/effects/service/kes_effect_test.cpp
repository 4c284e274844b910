/*
 * Plays effects through the static KesEffect calls and checks which of them a stop reaches. The
 * fixture pools two templates up front, so a play call answers with its instance already in place.
 * Handles played this way are tracked by the facade's particle manager; stopping disposes them at
 * once, but they leave the manager's list at the next runtime step.
 */
#include "kestrune/effects/service/kes_effect.h"

#include "tests/effects/support/effect_fixture.h"

namespace Kestrune::Effect::Tests {
namespace {

using Engine::Vector3;

class KesEffectTest : public EffectFixture {
protected:
    // The base setup goes first because Pool loads templates from the catalog that it creates.
    void SetUp() override {
        EffectFixture::SetUp();
        Pool("Particle_00012");
        Pool("Particle_00013");
    }
    // Plays at speed 1 with no parent. The closing -1 asks for no custom layer, so the default
    // from the settings applies.
    static ParticleHandlerPtr Loop(int key, OnEndCallback onEnd = nullptr) {
        return KesEffect::PlayParticleLoop(key, nullptr, Vector3::zero, Vector3::zero, Vector3::one, nullptr, 1, false,
                                           std::move(onEnd), -1);
    }
    static ParticleHandlerPtr Duration(int key, float duration) {
        return KesEffect::PlayParticleDuration(key, nullptr, Vector3::zero, Vector3::zero, Vector3::one, duration,
                                               nullptr, 1, false, nullptr, -1);
    }
    // A reference to the manager's own list, so its size changes as effects are played and swept.
    static const std::vector<ParticleHandlerPtr>& Live() { return KesEffect::Instance()->particleManager().particles(); }
};

TEST_F(KesEffectTest, PlaysUnderTheFacadeOnTheDefaultLayerAndStopsByKey) {
    ParticleHandlerPtr a = Loop(12);
    ParticleHandlerPtr b = Loop(12);
    ParticleHandlerPtr other = Loop(13);
    KesEffect* facade = KesEffect::Instance();
    EXPECT_EQ(facade->gameObject()->layer(), 3);
    // With a null parent the instance is placed under the facade's own object.
    EXPECT_EQ(a->pooledObject()->transform()->parent(), facade->transform());
    KesEffect::StopParticle(12);
    EXPECT_TRUE(a->disposed());
    EXPECT_TRUE(b->disposed());
    EXPECT_FALSE(other->disposed());
    EXPECT_EQ(Live().size(), 3u);  // until the sweep
    // The step sweeps the two disposed handles, which takes the list from 3 to 1.
    runtime.Step();
    EXPECT_EQ(Live().size(), 1u);
    KesEffect::StopParticle(a);  // no longer tracked
    KesEffect::StopParticle(ParticleHandlerPtr());
    EXPECT_FALSE(other->disposed());
    KesEffect::StopAllParticle();
    EXPECT_TRUE(other->disposed());
}

TEST_F(KesEffectTest, StopByHandleReachesOnlyTrackedHandles) {
    ParticleHandlerPtr tracked = Loop(12);
    // Created directly, past the facade, so the manager does not know this handle. Neither facade
    // stop reaches it, and it has to be stopped through the handle itself.
    ParticleHandlerPtr untracked =
        ParticleHandler::Create(12, nullptr, Vector3::zero, Vector3::zero, Vector3::one, -1, nullptr, 1, false, nullptr, -1);
    KesEffect::StopParticle(untracked);
    KesEffect::StopAllParticle();
    EXPECT_TRUE(tracked->disposed());
    EXPECT_FALSE(untracked->disposed());
    untracked->Stop();
    EXPECT_TRUE(untracked->disposed());
}

TEST_F(KesEffectTest, DurationFormsAndKeyZero) {
    // Key 0 means no effect: the play calls return a null handle, which callers must expect.
    EXPECT_EQ(Loop(0), nullptr);
    EXPECT_EQ(KesEffect::PlayParticleOnce(0, nullptr, Vector3::zero, Vector3::zero, Vector3::one, nullptr, 1, false,
                                          nullptr, -1),
              nullptr);
    // Duration 0 plays once for the template's maximum of 2 seconds at speed 1. A negative
    // duration such as -2 loops and reports -1 as its lifetime.
    ParticleHandlerPtr once = Duration(12, 0);
    EXPECT_FLOAT_EQ(once->play_LifeTime(), 2);
    ParticleHandlerPtr looping = Duration(12, -2);
    EXPECT_EQ(looping->play_LifeTime(), -1);
    // 2.1 seconds are 126 frames, just past the 120 that the single play needs.
    runtime.RunFrames(Frames(2.1));
    EXPECT_TRUE(once->disposed());
    EXPECT_FALSE(looping->disposed());
    EXPECT_EQ(Live().size(), 1u);
    once->Stop();  // after the sweep: nothing changes
    looping->Stop();
}

TEST_F(KesEffectTest, AnEndCallbackThatPlaysDuringStopAllIsSafe) {
    std::vector<ParticleHandlerPtr> playedFromEnds;
    // Each of the 20 end callbacks adds a new effect to the manager while StopAllParticle is still
    // working through the old ones. The vector is captured by reference, so it must outlive these
    // handles.
    for (int i = 0; i < 20; ++i) Loop(12, [&] { playedFromEnds.push_back(Loop(13)); });
    KesEffect::StopAllParticle();
    ASSERT_EQ(playedFromEnds.size(), 20u);
    for (const auto& h : playedFromEnds) EXPECT_FALSE(h->disposed());  // started after the snapshot
    // The effects of key 13 carry no end callback, so this stop starts nothing further.
    KesEffect::StopParticle(13);
    for (const auto& h : playedFromEnds) EXPECT_TRUE(h->disposed());
}

}  // namespace
}  // namespace Kestrune::Effect::Tests

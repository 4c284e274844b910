/*
 * Covers effects whose template is still loading when they are played. The fixture sets up the
 * resource facade with an addressable loader on top of the effect fixture and creates no pools
 * beforehand, so a play call returns a handle that has no instance yet. The tests then either stop
 * the handle before the instance arrives or let it arrive and play out.
 */
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/loading/addressable/addressable_catalog.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"
#include "kestrune/resources/loading/addressable/register_types.h"
#include "kestrune/resources/settings/resource_settings.h"
#include "tests/effects/support/effect_fixture.h"

namespace Kestrune::Effect::Tests {
namespace {

using Engine::Vector3;

// Pools load their templates through the resource facade: handles are answered a few frames later.
class LateParticleTest : public EffectFixture {
protected:
    // Extends the base registration, since the effect types are still needed beside the loading
    // types.
    void RegisterTypes(Engine::TypeRegistry& registry) override {
        EffectFixture::RegisterTypes(registry);
        Resource::RegisterLoadingTypes(registry);
    }
    // The base setup calls this before it adds the folder to the catalog, so the settings file is
    // there to be found.
    void WriteContent() override {
        Write("ResourceSettings.asset", R"({"kind": "settings", "type": "Kestrune.Resource.ResourceSettings",
            "fields": {"_assetLoaderType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Resource.AddressableLoader"}}})");
    }
    // Order matters: the base setup creates the catalog, the resource settings are then loaded
    // from it, and those settings name the loader class that the facade is asked for below.
    void SetUp() override {
        EffectFixture::SetUp();
        Resource::AddressableCatalog::Set(catalog.get());
        Resource::ResourcePaths::IsPlaying = true;
        auto done = Resource::ResourceSettings::InitAsync(*catalog);
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        auto* loader = dynamic_cast<Resource::AddressableLoader*>(Resource::KesResource::Instance()->Loader());
        ASSERT_NE(loader, nullptr);
        // A null loader would crash here, hence the fatal assertion before it.
        loader->InitializeByLocal(nullptr);
    }
    void TearDown() override {
        // The static catalog pointer is cleared before the base teardown destroys the catalog, so
        // it never dangles.
        Resource::AddressableCatalog::Set(nullptr);
        Resource::ResourceSettings::Destroy();
        Resource::ResourcePaths::IsPlaying = false;
        EffectFixture::TearDown();
    }
    // The counters are incremented through the pointers when the callbacks run, so they must
    // outlive the handle. At speed 1 the template's maximum duration of 2 applies.
    static ParticleHandlerPtr Once(int key, int* loaded, int* ended) {
        return KesEffect::PlayParticleOnce(key, nullptr, Vector3::zero, Vector3::zero, Vector3::one,
                                           [loaded](Engine::GameObject*) { ++*loaded; }, 1, false,
                                           [ended] { ++*ended; }, -1);
    }
};

TEST_F(LateParticleTest, AHandleStoppedBeforeArrivalEndsOnceAndTheCopyGoesBack) {
    int loaded = 0, ended = 0;
    ParticleHandlerPtr handler = Once(12, &loaded, &ended);
    // Until the instance arrives there is no end time, which reads as -1.
    EXPECT_EQ(handler->play_LifeTime(), -1);
    // Stopping reports the end immediately, without waiting for the load.
    KesEffect::StopParticle(12);
    EXPECT_TRUE(handler->disposed());
    EXPECT_EQ(ended, 1);
    // The load still completes afterwards. The late copy goes into the pool as idle, and the load
    // callback stays silent because the handle has already ended.
    ASSERT_TRUE(StepUntil([] { return Idle("Particle_00012") == 1; }));
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(ended, 1);
    handler->Stop();
    EXPECT_EQ(ended, 1);
}

TEST_F(LateParticleTest, AHandleAnsweredLatePlaysAndEnds) {
    int loaded = 0, ended = 0;
    ParticleHandlerPtr handler = Once(12, &loaded, &ended);
    // The load callback marks the arrival; from then on the lifetime is 2 / 1 = 2 seconds.
    ASSERT_TRUE(StepUntil([&] { return loaded == 1; }));
    EXPECT_FLOAT_EQ(handler->play_LifeTime(), 2);
    ASSERT_TRUE(StepUntil([&] { return ended == 1; }));
    EXPECT_TRUE(handler->disposed());
    EXPECT_EQ(Idle("Particle_00012"), 1u);
}

}  // namespace
}  // namespace Kestrune::Effect::Tests

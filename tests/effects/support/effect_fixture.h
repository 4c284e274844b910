/*
 * Gives the effect tests a runtime, a temporary content folder and the steps that turn template
 * text into pooled effects. SetUp registers types and loaders, writes the files, adds the folder
 * to a new catalog and waits for the effect settings; derived fixtures hook in by overriding
 * RegisterTypes and WriteContent. Pool then loads a template and creates its pool, and Idle and
 * System let tests look at the result. Loading needs frames as well as time, so waits go through
 * StepUntil.
 */
#pragma once
// A runtime with a content folder holding the effect settings and effect templates; the
// settings are loaded. Templates (their systems authored at duration 1, speed 1):
//   Particle_00012  maxDuration 2; the root's system and a child's, whose duration is locked;
//                   renderer rows: the root, and the child with its layer locked (layer 4)
//   Particle_00013  maxDuration 0; systems of lifetime 3.5 (1 + 0.5 + 2) and 5.4 (2 + 0.4 + 3)
//   Particle_00014  maxDuration -1 (a controller left as it was made)
//   Particle_00015  no controller
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/content/template_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/particles/particle_system.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/effects/service/kes_effect.h"
#include "kestrune/effects/service/register_types.h"
#include "kestrune/effects/settings/effect_settings.h"
#include "kestrune/resources/pool/kes_pool.h"

namespace Kestrune::Effect::Tests {

namespace fs = std::filesystem;

// The refs point to the ids of objects and components in the same document, so ref 4 is the
// child's system. The null rows check that setup and reset pass over empty entries.
constexpr const char* kSparkTemplate = R"({"kind": "template", "objects": [
  {"id": 1, "name": "Spark", "components": [
    {"id": 2, "type": "Engine.ParticleSystem", "fields": {"duration": 1, "loop": false, "playOnAwake": false}},
    {"type": "Kestrune.Effect.ParticleController", "fields": {"maxDuration": 2,
      "particleControlDatas": [
        {"particleSystem": {"ref": 2}, "defaultDuration": 1, "defaultSimulateSpeed": 1},
        {"particleSystem": {"ref": 4}, "lockLoop": true, "lockDuration": true, "defaultDuration": 1,
         "defaultSimulateSpeed": 1},
        {"particleSystem": null}],
      "rendererControlDatas": [{"rendererObject": {"ref": 1}}, {"rendererObject": {"ref": 3}, "lockLayer": true},
                               {"rendererObject": null}]}}]},
  {"id": 3, "name": "Glow", "parent": 1, "layer": 4, "components": [
    {"id": 4, "type": "Engine.ParticleSystem", "fields": {"duration": 1, "loop": true, "playOnAwake": false}},
    {"type": "Engine.ParticleSystemRenderer"}]}]})";

// The child's larger lifetime stands in constantMin, so the expected 2 + 0.4 + 3 = 5.4 comes out
// only if the larger of the two constants is used, whichever field holds it.
constexpr const char* kLongTemplate = R"({"kind": "template", "objects": [
  {"id": 1, "name": "Long", "components": [
    {"id": 2, "type": "Engine.ParticleSystem", "fields": {"duration": 1, "startDelay": {"constant": 0.5},
      "startLifetime": {"constant": 2}, "playOnAwake": false}},
    {"type": "Kestrune.Effect.ParticleController", "fields": {"maxDuration": 0,
      "particleControlDatas": [{"particleSystem": {"ref": 2}, "defaultDuration": 1, "defaultSimulateSpeed": 1},
                               {"particleSystem": {"ref": 4}, "defaultDuration": 2, "defaultSimulateSpeed": 1}]}}]},
  {"id": 3, "name": "Tail", "parent": 1, "components": [
    {"id": 4, "type": "Engine.ParticleSystem", "fields": {"duration": 2,
      "startDelay": {"mode": "TwoConstants", "constantMin": 0.2, "constantMax": 0.4},
      "startLifetime": {"mode": "TwoConstants", "constantMin": 3, "constantMax": 1}, "playOnAwake": false}}]}]})";

// Leaves out maxDuration, so the controller keeps its initial -1, and an effect played once from
// it ends at the next step.
constexpr const char* kFreshTemplate = R"({"kind": "template", "objects": [
  {"id": 1, "name": "Fresh", "components": [{"id": 2, "type": "Engine.ParticleSystem"},
    {"type": "Kestrune.Effect.ParticleController", "fields": {"particleControlDatas": [{"particleSystem": {"ref": 2}}]}}]}]})";

// A pool can still be made from this template; the missing controller shows only when a handle
// plays it.
constexpr const char* kBareTemplate = R"({"kind": "template", "objects": [
  {"id": 1, "name": "Bare", "components": [{"type": "Engine.ParticleSystem"}]}]})";

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Types and loaders are registered before any content is read, since the documents name
        // their components by type.
        RegisterCoreBaseTypes(Engine::TypeRegistry::Instance());
        RegisterTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("kes-effects-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run under the same name may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write("EffectSettings.asset", R"({"kind": "settings", "type": "Kestrune.Effect.EffectSettings",
            "fields": {"_particleLifeTime": 30, "_particleDefaultLayer": 3}})");
        Write("Particle_00012.template", kSparkTemplate);
        Write("Particle_00013.template", kLongTemplate);
        Write("Particle_00014.template", kFreshTemplate);
        Write("Particle_00015.template", kBareTemplate);
        // Called before AddFolder, so files written by a derived fixture are already present when
        // the catalog takes in the folder.
        WriteContent();
        Engine::Scene& scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        auto done = EffectSettings::InitAsync(*catalog);
        // The settings arrive over several frames. They have to be loaded before an effect is
        // played, because the default layer is read from them.
        ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
        ASSERT_NE(EffectSettings::Loaded(), nullptr);
    }
    void TearDown() override {
        // The time scale is static and would carry over into the next test.
        Engine::Time::SetTimeScale(1);
        // The static settings are dropped before the catalog that loaded them, and the folder is
        // deleted last.
        EffectSettings::Destroy();
        catalog.reset();
        fs::remove_all(folder);
    }
    // An override must call this one too, or the effect types stay unregistered.
    virtual void RegisterTypes(Engine::TypeRegistry& registry) { RegisterEffectServiceTypes(registry); }
    virtual void WriteContent() {}

    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. Binary mode writes the text without newline translation.
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder / file, std::ios::binary) << text; }
    // Steps frames until `done`, for at most 30 s of real time (asset reads run on workers).
    template <class F>
    bool StepUntil(F done) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // It is tested once more after the loop, which gives the right answer when the deadline
        // passes, so it must be cheap to repeat and free of side effects.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            runtime.Step();
            // Gives the worker threads real time to finish their reads between frames.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // Serves "Particle_<key>" from its template at once, as a pool with a loaded template does.
    void Pool(const std::string& name) {
        // The load is stepped to its end first because CreatePool takes the finished template.
        Engine::AssetHandle op = catalog->LoadAssetAsync(name + ".template");
        ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
        ASSERT_EQ(op->Status(), Engine::AsyncStatus::Succeeded) << op->Error();
        Resource::Pool::KesPool::CreatePool(name, op->Result(), 30);
        // CreatePool is given only the result, so the handle is kept here for as long as the
        // fixture lives.
        templates.push_back(op);
    }
    static size_t Idle(const std::string& pool) {
        // A pool that does not exist reads as 0, just like one with nothing idle; a test that
        // expects 1 therefore also proves that the pool was made.
        Resource::Pool::PoolObject* p = Resource::Pool::KesPool::Find(pool);
        return p ? p->IdleCount() : 0;
    }
    // Converts seconds to frames at 60 per second. Adding 0.5 rounds to the nearest, so a product
    // just under a whole number does not lose a frame: 1.1 gives 66 and 2.1 gives 126.
    static int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }
    // The systems of a playing handle's instance: the root's and the child's.
    static Engine::ParticleSystem* System(const ParticleHandlerPtr& handler, int index) {
        // There is no instance before a late load arrives, and then the answer is null. Index 0 is
        // the root and index 1 is its first child.
        Engine::GameObject* root = handler->pooledObject();
        if (!root) return nullptr;
        return index == 0 ? root->GetComponent<Engine::ParticleSystem>()
                          : root->transform()->GetChild(index - 1)->gameObject()->GetComponent<Engine::ParticleSystem>();
    }

    // Members are destroyed in reverse order, so the runtime, declared first, outlives the worker
    // pool and the catalog that are built around it.
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    std::vector<Engine::AssetHandle> templates;
};

}  // namespace Kestrune::Effect::Tests

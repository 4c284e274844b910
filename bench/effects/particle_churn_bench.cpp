// Once-play churn: an effect played through KesEffect from its pool and stopped (its copy back
// in the pool, the handle swept), beside instantiating and destroying the same template.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/content/template_asset.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/effects/service/kes_effect.h"
#include "kestrune/effects/service/register_types.h"
#include "kestrune/effects/settings/effect_settings.h"
#include "kestrune/resources/pool/kes_pool.h"

namespace {

namespace fs = std::filesystem;
using namespace Kestrune::Effect;

// A small effect: a root and two children, each with a particle system and a renderer.
constexpr const char* kEffect = R"({"kind": "template", "objects": [
  {"id": 1, "name": "Hit", "components": [
    {"id": 2, "type": "Engine.ParticleSystem", "fields": {"duration": 1, "loop": false, "playOnAwake": false}},
    {"type": "Engine.ParticleSystemRenderer"},
    {"type": "Kestrune.Effect.ParticleController", "fields": {"maxDuration": 1,
      "particleControlDatas": [{"particleSystem": {"ref": 2}, "defaultDuration": 1, "defaultSimulateSpeed": 1},
                               {"particleSystem": {"ref": 4}, "defaultDuration": 1, "defaultSimulateSpeed": 1},
                               {"particleSystem": {"ref": 6}, "defaultDuration": 1, "defaultSimulateSpeed": 1}],
      "rendererControlDatas": [{"rendererObject": {"ref": 1}}, {"rendererObject": {"ref": 3}}, {"rendererObject": {"ref": 5}}]}}]},
  {"id": 3, "name": "Flash", "parent": 1, "components": [
    {"id": 4, "type": "Engine.ParticleSystem", "fields": {"duration": 1, "loop": false, "playOnAwake": false,
      "startLifetime": {"mode": "TwoConstants", "constantMin": 0.2, "constantMax": 0.6}}},
    {"type": "Engine.ParticleSystemRenderer"}]},
  {"id": 5, "name": "Sparks", "parent": 1, "components": [
    {"id": 6, "type": "Engine.ParticleSystem", "fields": {"duration": 1, "loop": false, "playOnAwake": false,
      "startLifetime": {"mode": "TwoConstants", "constantMin": 0.2, "constantMax": 0.6}}},
    {"type": "Engine.ParticleSystemRenderer"}]}]})";

// Sets up a complete small world for the two benchmarks: it registers the component types, writes
// a settings file and an effect template to a temporary folder, loads both through a catalog and
// creates the effect's pool. The constructor returns only once both loads have finished, so the
// benchmarks can use the pool and the template root at once. The pooled benchmark goes through the
// KesEffect singleton and the named pool, while the baseline copies the template root directly.
struct EffectWorld {
    EffectWorld() {
        Kestrune::RegisterCoreBaseTypes(Engine::TypeRegistry::Instance());
        RegisterEffectServiceTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        fs::create_directories(folder);
        std::ofstream(folder / "EffectSettings.asset") << R"({"kind": "settings", "type": "Kestrune.Effect.EffectSettings", "fields": {}})";
        std::ofstream(folder / "Particle_00001.template") << kEffect;
        // The files must be on disk before the folder is added, and the folder added before
        // anything is loaded from it.
        catalog.AddFolder(folder);
        auto done = EffectSettings::InitAsync(catalog);
        effect = catalog.LoadAssetAsync("Particle_00001.template");
        // Both loads are polled while frames are stepped by hand, since no other loop drives this
        // runtime; the short sleep leaves the worker threads time to run.
        while (!done.IsReady() || !effect->IsDone()) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        Kestrune::Resource::Pool::KesPool::CreatePool("Particle_00001", effect->Result(), 0);
    }
    ~EffectWorld() {
        EffectSettings::Destroy();
        fs::remove_all(folder);
    }
    // Valid once the constructor has waited for the load; the cast relies on the asset being of
    // kind template.
    Engine::GameObject* Root() const { return static_cast<Engine::TemplateAsset*>(effect->Result())->root(); }

    // The process id keeps benchmark processes running side by side out of each other's folder,
    // which the destructor deletes.
    fs::path folder = fs::temp_directory_path() / ("kes-effects-bench-" + std::to_string(::getpid()));
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    // Built from the runtime, the worker pool and the loaders, so it must be declared after them;
    // destruction in reverse order then releases the handle and the catalog first.
    Engine::AssetCatalog catalog{runtime.scenes(), runtime.executor(), pool, loaders};
    Engine::AssetHandle effect;
};

void BM_PooledOncePlay(benchmark::State& state) {
    // Google Benchmark may call this function several times while it settles the iteration count.
    // Each call builds and removes its own world, one after the other, so they can reuse the same
    // folder name.
    EffectWorld world;
    ParticleManager& manager = KesEffect::Instance()->particleManager();
    for (auto _ : state) {
        ParticleHandlerPtr handler = KesEffect::PlayParticleOnce(1, nullptr, Engine::Vector3::zero, Engine::Vector3::zero,
                                                                 Engine::Vector3::one, nullptr, 1, false, nullptr, -1);
        KesEffect::StopParticle(handler);
        // Called inside the timed loop so that sweeping the stopped handle counts towards the cost
        // of a play.
        manager.Update();
    }
    // A size of one shows that the plays kept reusing the copy the previous stop had put back.
    if (Kestrune::Resource::Pool::KesPool::Find("Particle_00001")->PoolSize() != 1)
        state.SkipWithError("the pool made more than one copy");
}
BENCHMARK(BM_PooledOncePlay)->Unit(benchmark::kMicrosecond);

// Baseline: a fresh copy of the template, woken, played and destroyed.
void BM_Baseline_InstantiateDestroy(benchmark::State& state) {
    EffectWorld world;
    const Engine::GameObject* root = world.Root();
    for (auto _ : state) {
        Engine::GameObject* copy = Engine::Instantiate(*root);
        // The controller sits on the template's root object. The particle systems have playOnAwake
        // off, so playback has to be started explicitly.
        copy->GetComponent<ParticleController>()->Play(false);
        Engine::DestroyImmediate(copy);
    }
}
BENCHMARK(BM_Baseline_InstantiateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

// The appearance service's frame over 500 idle character models (every slot of the settings,
// nothing stale) beside a plain walk over 500 records of the same stale and loading flags. The
// service's frame allocates nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/characters/appearance/register_types.h"
#include "kestrune/characters/settings/character_settings.h"

namespace {

using Kestrune::Character::CharacterModel;
using Kestrune::Character::CharacterSettings;
using Kestrune::Character::KesCharacter;

// Times one Update of the appearance service with 500 live character models, then a loop over 500
// plain flag records to compare it with. The models live in one shared World, built at first use:
// it registers types and loaders, writes and loads a small settings asset, and only then creates
// the models. Allocations are counted from after a warm-up call, so setup stays out of the figure.
constexpr int kModels = 500;

struct World {
    Engine::AssetLoaderRegistry loaders;
    Engine::Runtime runtime;
    Engine::WorkerPool pool{2};
    std::unique_ptr<Engine::AssetCatalog> catalog;
    std::vector<std::shared_ptr<CharacterModel>> models;

    World() {
        Kestrune::Character::RegisterAppearanceTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        Engine::Scene& scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
        const auto folder = std::filesystem::temp_directory_path() / "kes-bench-appearance";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before AddFolder is given the folder.
        std::ofstream(folder / "CharacterSettings.asset") << R"({"kind": "settings",
            "type": "Kestrune.Character.CharacterSettings", "fields": {
            "_partSettings": [{"_name": "A"}, {"_name": "B"}, {"_name": "C"}],
            "_accessorySettings": [{"_name": "W0"}, {"_name": "W1"}],
            "_colorSettings": [{"_name": "c0"}, {"_name": "c1"}]}})";
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        auto done = CharacterSettings::InitAsync(*catalog);
        // The runtime is stepped by hand because no frame loop is running yet; the models below
        // are created only once the settings report ready.
        while (!done.IsReady()) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::filesystem::remove_all(folder);
        Engine::GameObject* parent = Engine::GameObject::Create("Characters", &scene);
        for (int i = 0; i < kModels; ++i)
            models.push_back(KesCharacter::GetCharacterModel(parent->transform(), nullptr));
    }
};

World& TheWorld() {
    // Google Benchmark may call a benchmark function several times while it picks the iteration
    // count; the static keeps one world for all those calls.
    static World world;
    return world;
}

void BM_ServiceFrameOverIdleModels(benchmark::State& state) {
    World& world = TheWorld();
    KesCharacter* service = KesCharacter::Instance();
    service->Update();  // warm
    const long before = g_allocations.load();
    for (auto _ : state) {
        service->Update();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["models"] = static_cast<double>(world.models.size());
}
BENCHMARK(BM_ServiceFrameOverIdleModels);

// Baseline: the same flags in plain records, walked once per frame.
struct Flags {
    // 2 * (1 + 3 + 2) + 3 gives 15 flags, so the walk reads 500 * 15 = 7,500 of them per
    // iteration. The sizes are literals and do not follow the settings asset.
    std::array<bool, 2 * (1 + 3 + 2) + 3> dirty{};
    std::array<bool, 2 * (1 + 3 + 2) + 3> loading{};
    bool disposed = false;
};

void BM_BaselinePlainFlagWalk(benchmark::State& state) {
    std::vector<std::unique_ptr<Flags>> records;
    // Each record is its own heap block, so the walk follows one pointer per record.
    for (int i = 0; i < kModels; ++i) records.push_back(std::make_unique<Flags>());
    for (auto _ : state) {
        int stale = 0;
        for (const auto& r : records) {
            if (r->disposed) continue;
            for (bool d : r->dirty) stale += d;
        }
        benchmark::DoNotOptimize(stale);
    }
}
BENCHMARK(BM_BaselinePlainFlagWalk);

}  // namespace
BENCHMARK_MAIN();

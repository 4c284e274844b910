// The audio frame step: one engine frame with 256 live sound handles (sources advancing, their
// timed stops waiting, the facade's sweep), without and with the listener's mix of the frame
// read back, beside a plain loop over 256 values. "allocs/frame" shows that a warm frame
// allocates nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/worker_pool.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_loaders.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "engine/render/camera.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/service/register_types.h"
#include "kestrune/audio/settings/audio_settings.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"

namespace {

// Raised by the operator new at the end of the file, which serves the worker threads as well;
// hence atomic.
std::atomic<long> g_allocations{0};

namespace fs = std::filesystem;
using namespace Kestrune::Audio;

constexpr int kHandles = 256;

// Settings with a mixer and one Sound row, and a looping 2 s sound 1001 at a constant level.
fs::path WriteContent() {
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kes-audio-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // catalog reads it.
    std::ofstream(folder / "Main.mixer") << R"({"kind": "mixer",
        "groups": [{"name": "Master"}, {"name": "Sound", "parent": "Master"}],
        "exposed": [{"name": "SoundVolume", "group": "Sound"}], "snapshots": [{"name": "Normal"}]})";
    // Names tie the files together: group "Sound" and parameter "SoundVolume" must exist in the
    // mixer above, and the id range 1000 to 1999 has to cover sound 1001.
    std::ofstream(folder / "AudioSettings.asset") << R"({"kind": "settings", "type": "Kestrune.Audio.AudioSettings",
        "fields": {"_mixer": {"asset": "Main.mixer"}, "_groupData": [{"group": {"mixer": {"asset": "Main.mixer"},
        "group": "Sound"}, "type": "Sound", "exposedVolumeName": "SoundVolume", "minId": 1000, "maxId": 1999,
        "max_volume": 0, "min_volume": -40}]}})";
    std::string wav;
    // Appends the lowest bytes of v, low byte first, as WAV wants them: put(8000, 2) pushes 0x40,
    // then 0x1F.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t samples = 2 * 8000;  // 2 s, mono, 16 bit, 8 kHz
    wav += "RIFF";
    // The RIFF size counts what follows this field: 36 bytes of headers plus 16000 samples of 2
    // bytes, 32036 in all.
    put(36 + samples * 2, 4);
    wav += "WAVEfmt ";
    // Format block: 16 bytes long, PCM, one channel, 8000 samples and 16000 bytes a second, 2
    // bytes per sample frame, 16 bits.
    put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(samples * 2, 4);
    // Here 8000 is the sample value, not the rate.
    for (uint32_t i = 0; i < samples; ++i) put(8000, 2);
    std::ofstream(folder / "tone.wav", std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
    // The file name carries id 1001 padded to five digits, and the pool is later created under the
    // same name. playOnAwake is off, so an instance stays silent until it is played.
    std::ofstream(folder / "Audio_01001.template") << R"({"kind": "template", "objects": [{"id": 1, "name": "Sound",
        "components": [{"type": "Engine.AudioSource", "fields": {"clip": {"asset": "tone.wav"}, "playOnAwake": false}}]}]})";
    return folder;
}

// A running world with 256 playing sounds. The order of the members matters: the folder is written
// first, and the catalog, built last of the services it refers to, is destroyed before the pool,
// the loaders and the runtime.
struct AudioWorld {
    explicit AudioWorld(bool withListener) {
        Kestrune::RegisterCoreBaseTypes(Engine::TypeRegistry::Instance());
        Kestrune::Resource::Pool::RegisterPoolTypes(Engine::TypeRegistry::Instance());
        RegisterAudioServiceTypes(Engine::TypeRegistry::Instance());
        // The loaders go into the world's own registry, the one the catalog was built with, and
        // must be there before the first load.
        Engine::RegisterContentLoaders(loaders);
        Engine::RegisterAudioLoaders(loaders);
        Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        if (withListener) listener = camera->AddComponent<Engine::AudioListener>();
        catalog.AddFolder(folder);
        auto done = AudioSettings::InitAsync(catalog);
        Engine::AssetHandle sound = catalog.LoadAssetAsync("Audio_01001.template");
        // Both loads are asynchronous and the catalog works with the runtime's executor, so the
        // runtime has to be stepped while waiting. The short sleep leaves time to the workers
        // instead of spinning.
        while (!done.IsReady() || !sound->IsDone()) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        Kestrune::Resource::Pool::KesPool::CreatePool("Audio_01001", sound->Result(), 30);
        // Held as long as the world, since the pool was built from this handle's result.
        templateHandle = sound;
        for (int i = 0; i < kHandles; ++i) handles.push_back(KesAudio::PlaySound(1001, false, true, 1e9f, 1));
        runtime.RunFrames(3);  // warm: routines listed, blocks sized
    }
    // The body runs before any member is destroyed, so sounds and settings are shut down while the
    // catalog and the runtime still exist.
    ~AudioWorld() {
        KesAudio::Stop();
        AudioSettings::Destroy();
        fs::remove_all(folder);
    }

    fs::path folder = WriteContent();
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    Engine::AssetCatalog catalog{runtime.scenes(), runtime.executor(), pool, loaders};
    Engine::AssetHandle templateHandle;
    std::vector<AudioHandlerPtr> handles;
    Engine::AudioListener* listener = nullptr;
};

// Shared body of both audio benchmarks. The world is built before the timed loop, so loading and
// warming up are not measured.
void Frames(benchmark::State& state, bool withListener) {
    AudioWorld world(withListener);
    // Guards the result: frames in which nothing plays would be measured as a very cheap success.
    if (KesAudio::instance()->audios().size() != kHandles || !world.handles.back()->isPlaying())
        state.SkipWithError("the handles do not play");
    const long before = g_allocations.load();
    for (auto _ : state) {
        world.runtime.Step();
        // The mix is read inside the timed loop so that its cost belongs to the frame. Without a
        // listener the pointer is null and this is skipped.
        if (world.listener) benchmark::DoNotOptimize(world.listener->output().data());
    }
    // The counter is global, so allocations made by worker threads during the loop are included.
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    // One item is one handle in one frame, which matches the plain loop's one value per pass.
    state.SetItemsProcessed(state.iterations() * kHandles);
}

void BM_AudioFrame_256Handles(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_AudioFrame_256Handles)->Unit(benchmark::kMicrosecond);

void BM_AudioFrameWithMix_256Handles(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_AudioFrameWithMix_256Handles)->Unit(benchmark::kMicrosecond);

// One engine frame with nothing in it: the part of the frame the audio does not cost.
void BM_EmptyFrame(benchmark::State& state) {
    Engine::Runtime runtime;
    // Keeps the work of the very first frame out of the timing.
    runtime.Step();
    for (auto _ : state) runtime.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Baseline: a plain loop over 256 values (a volume times a gain each).
void BM_PlainLoop_256Values(benchmark::State& state) {
    std::vector<float> volumes(kHandles, 0.8f);
    float gain = 0.5f;
    for (auto _ : state) {
        float sum = 0;
        for (float v : volumes) sum += v * gain;
        benchmark::DoNotOptimize(sum);
        // Makes the compiler assume that gain may have changed, so the sum cannot be worked out
        // once and reused for each pass.
        benchmark::DoNotOptimize(gain);
    }
    state.SetItemsProcessed(state.iterations() * kHandles);
}
BENCHMARK(BM_PlainLoop_256Values)->Unit(benchmark::kMicrosecond);

}  // namespace

// Replacement functions must stand in the global namespace, outside the unnamed one above. The
// array form of new forwards here by default, so arrays are counted as well.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line, so call sites see a call to operator delete and not a bare free() of memory
// that came from new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();

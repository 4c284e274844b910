/*
 * Times writing a 10,000-entry resource list against a JSON library dump of the same data, and a
 * loader's update against a bare walk over as many records. The global allocation functions are
 * replaced so that heap allocations can be counted as well as time. A scoped counter placed
 * between the preparation and the timed loop turns that running total into a figure per iteration.
 * The inputs are built before timing starts, and where users change between frames the clock is
 * paused.
 */
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <new>

#include "kestrune/resources/lists/resource_container.h"
#include "kestrune/resources/loading/addressable/addressable_loader.h"
#include "kestrune/resources/settings/resource_paths.h"

std::atomic<long long> gAllocations{0};

// Replaces the allocator for the whole program, so library allocations are counted too. A request
// for 0 bytes becomes 1, because malloc(0) may return null and that would be taken for exhaustion.
// The count is only a total that orders no other memory, so relaxed increments are enough.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must use free, since the memory came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace Kestrune::Resource;

// Allocations per iteration of the measured loop.
class AllocationCounter {
public:
    // Construct it after the data and directly before the loop. It is then destroyed before that
    // data, once the iteration count is final.
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(gAllocations.load()) {}
    ~AllocationCounter() {
        state_.counters["allocs_per_iter"] =
            double(gAllocations.load() - start_) / double(std::max<benchmark::IterationCount>(1, state_.iterations()));
    }

private:
    benchmark::State& state_;
    long long start_;
};

// Entry 3, for example, has the key "bundle/3", the path "bundle/3.bundle", the hash text "23757"
// and size 3; the last argument alternates between 0 and 1.
LocalResourceContainer MakeList() {
    LocalResourceContainer list("AssetsList.dat", "");
    for (int i = 0; i < 10000; ++i) {
        const std::string key = "bundle/" + std::to_string(i);
        list.AddResourceInfo(key, LocalBundleInfo(BundleInfo(key, key + ".bundle", std::to_string(i * 7919u), i), i % 2));
    }
    return list;
}

void BM_WriteLocalList10k(benchmark::State& state) {
    const auto list = MakeList();
    std::string out;
    for (auto _ : state) {
        // Clearing in practice keeps the capacity, so later iterations reuse the buffer.
        out.clear();
        WriteLocalResourceContainer(list, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteLocalList10k);

// The tree is rebuilt in every iteration, so its string copies are timed along with the dump.
// ordered_json finds keys by a linear scan, which makes the insertions a large part of the figure.
void BM_Baseline_OrderedJsonDump10k(benchmark::State& state) {
    const auto list = MakeList();
    for (auto _ : state) {
        nlohmann::ordered_json j;
        j["Name"] = list.Name;
        j["Version"] = list.Version;
        for (const auto& [key, r] : list.ResourceInfos)
            j["ResourceInfos"][key] = {{"Name", r.Name}, {"Path", r.Path}, {"Hash", r.Hash}, {"Size", r.Size},
                                       {"Assets", r.Assets}, {"Dependencies", r.Dependencies}, {"Completed", r.Completed}};
        std::string out = j.dump(2);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Baseline_OrderedJsonDump10k);

// Records held without users arriving or leaving: Update's cost should not depend on their number.
void BM_AddressableLoaderUpdateHeld(benchmark::State& state) {
    ResourcePaths::IsPlaying = false;  // records stay held (New) without a catalog
    AddressableLoader loader;
    for (int i = 0; i < state.range(0); ++i) loader.Load("a" + std::to_string(i), "user", nullptr, nullptr, {});
    loader.Update();  // warm
    AllocationCounter allocations(state);
    for (auto _ : state) loader.Update();
}
BENCHMARK(BM_AddressableLoaderUpdateHeld)->Arg(1000)->Arg(10000)->Arg(100000);

// 10,000 held and 100 of them gaining and losing a user each frame.
void BM_AddressableLoaderUpdate10kHeld100Changed(benchmark::State& state) {
    ResourcePaths::IsPlaying = false;
    AddressableLoader loader;
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
        names.push_back("a" + std::to_string(i));
        loader.Load(names.back(), "user", nullptr, nullptr, {});
    }
    const ResourceUser other("other");
    for (auto _ : state) {
        state.PauseTiming();
        // Touches records 0, 100, up to 9900. Each gains the second user and loses it again while
        // "user" remains, so every frame starts from the same set of users.
        for (int i = 0; i < 100; ++i) loader.Load(names[i * 100], other, nullptr, nullptr, {});
        for (int i = 0; i < 100; ++i) loader.Unload(names[i * 100], other);
        state.ResumeTiming();
        loader.Update();
    }
}
BENCHMARK(BM_AddressableLoaderUpdate10kHeld100Changed);

void BM_Baseline_WalkVector10k(benchmark::State& state) {
    std::vector<std::shared_ptr<ResourceInfo>> records;
    for (int i = 0; i < 10000; ++i) records.push_back(std::make_shared<ResourceInfo>("a" + std::to_string(i)));
    AllocationCounter allocations(state);
    for (auto _ : state) {
        size_t n = 0;
        // Each comparison adds 0 or 1, and handing the sum to DoNotOptimize keeps the walk from
        // being removed.
        for (const auto& r : records) n += r->State == ResourceState::Loaded && r->Users.empty();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Baseline_WalkVector10k);

}  // namespace

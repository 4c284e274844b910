// The flip-book timing job over 10,000 sequences: scheduled on the TBB workers and completed,
// beside the same items run in a serial loop on one thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "kestrune/ui/flipbook/flipbook_job.h"

namespace {

using Kestrune::UI::ChangeJob;
using Kestrune::UI::JobData_Mutable;
using Kestrune::UI::JobData_Static;

constexpr size_t kMembers = 10000;

struct Arrays {
    Arrays() : statics(kMembers), results(kMembers) {
        for (size_t i = 0; i < kMembers; ++i) {
            statics[i] = {0.05f + 0.001f * static_cast<float>(i % 50), static_cast<int32_t>(4 + i % 12)};
            results[i] = {0, 0, -1, false};
        }
    }
    ChangeJob Job() { return ChangeJob{statics, results, 1.0f / 60.0f}; }
    std::vector<JobData_Static> statics;
    std::vector<JobData_Mutable> results;
};

void BM_FlipbookJobSerial(benchmark::State& state) {
    Arrays arrays;
    const ChangeJob job = arrays.Job();
    for (auto _ : state) {
        job.RunSerial();
        benchmark::DoNotOptimize(arrays.results.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMembers));
}
BENCHMARK(BM_FlipbookJobSerial)->UseRealTime();

void BM_FlipbookJobParallel(benchmark::State& state) {
    Arrays arrays;
    const ChangeJob job = arrays.Job();
    Kestrune::UI::FlipbookJobHandle handle;
    for (auto _ : state) {
        handle.Schedule(job);
        handle.Complete();
        benchmark::DoNotOptimize(arrays.results.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMembers));
}
BENCHMARK(BM_FlipbookJobParallel)->UseRealTime();

}  // namespace

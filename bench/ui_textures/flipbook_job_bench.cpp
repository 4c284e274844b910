// The flip-book timing job over 10,000 sequences: scheduled on the oneTBB workers and completed,
// beside the same items run in a serial loop on one thread, and what an empty fork and join of
// one task per worker costs by itself on this machine.
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <vector>

#include "bench/network/alloc_counter.h"
#include "kestrune/ui/flipbook/flipbook_job.h"

namespace {

using Kestrune::UI::ChangeJob;
using Kestrune::UI::JobData_Mutable;
using Kestrune::UI::JobData_Static;

constexpr size_t kMembers = 10000;

// Owns the input and result arrays a job runs over. Each benchmark declares it before the job, so
// the arrays outlive the job.
struct Arrays {
    Arrays() : statics(kMembers), results(kMembers) {
        for (size_t i = 0; i < kMembers; ++i) {
            // Mixed inputs: the first value runs from 0.05 to 0.099 and the second from 4 to 15.
            // Item 13 gets 0.063 and 5; a pair recurs after 300 items.
            statics[i] = {0.05f + 0.001f * static_cast<float>(i % 50), static_cast<int32_t>(4 + i % 12)};
            results[i] = {0, 0, -1, false};
        }
    }
    ChangeJob Job() { return ChangeJob{statics, results, 1.0f / 60.0f}; }
    std::vector<JobData_Static> statics;
    Kestrune::UI::FlipbookResultArray results;
};

// The results are not reset between iterations, so each pass goes on from the state the last one
// left.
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
// Wall time is used here too, so that this figure can be set beside the parallel one, where much
// of the work may run on other threads.
BENCHMARK(BM_FlipbookJobSerial)->UseRealTime();

void BM_FlipbookJobParallel(benchmark::State& state) {
    Arrays arrays;
    const ChangeJob job = arrays.Job();
    Kestrune::UI::FlipbookJobHandle handle;
    // The comma makes both calls the loop body, so each schedule is completed before the handle is
    // used again.
    for (int i = 0; i < 10; ++i) handle.Schedule(job), handle.Complete();  // warm
    const long before = g_allocations.load();
    for (auto _ : state) {
        handle.Schedule(job);
        handle.Complete();
        benchmark::DoNotOptimize(arrays.results.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMembers));
}
BENCHMARK(BM_FlipbookJobParallel)->UseRealTime();

void BM_EmptyTaskGroupForkJoin(benchmark::State& state) {
    tbb::task_group group;
    const int workers = tbb::this_task_arena::max_concurrency();
    for (auto _ : state) {
        // Counting starts at 1 because the thread that waits can work too: with a concurrency of
        // 8, seven tasks are run. With 1 there are none, and only the wait is timed.
        for (int w = 1; w < workers; ++w) group.run([] { benchmark::ClobberMemory(); });
        group.wait();
    }
    state.counters["tasks"] = workers - 1;
}
BENCHMARK(BM_EmptyTaskGroupForkJoin)->UseRealTime();

}  // namespace

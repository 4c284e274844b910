// Stepping 10,000 KesCoroutine routines per frame, beside a plain loop over the same callbacks.
// "allocs/frame" counts the heap allocations of the timed frames.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "kestrune/core/base/register_types.h"

namespace {

constexpr int kRoutines = 10000;

void Work(long& counter) {
    benchmark::DoNotOptimize(++counter);
}

Kestrune::Enumerator Loop(long& counter) {
    for (;;) {
        Work(counter);
        co_yield nullptr;
    }
}

// One frame of the engine (with 10,000 routines listed) per iteration.
void BM_KesCoroutineFrame(benchmark::State& state) {
    Kestrune::RegisterCoreBaseTypes(Engine::TypeRegistry::Instance());
    Engine::Runtime runtime;
    long counter = 0;
    for (int i = 0; i < kRoutines; ++i) Kestrune::KesCoroutine::Start(Loop(counter));
    runtime.Step();  // warm: the first waits are anchored, then the lists grow
    runtime.Step();
    const long before = g_allocations.load();
    for (auto _ : state) runtime.Step();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_KesCoroutineFrame)->Unit(benchmark::kMicrosecond);

// One engine frame with no routines: the part of the frame the routines do not cost.
void BM_EmptyFrame(benchmark::State& state) {
    Engine::Runtime runtime;
    runtime.Step();
    const long before = g_allocations.load();
    for (auto _ : state) runtime.Step();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// The floor of any driver of these routines: the same 10,000 enumerators resumed from a bare loop.
void BM_BareResume(benchmark::State& state) {
    long counter = 0;
    std::vector<Kestrune::Enumerator> enumerators;
    for (int i = 0; i < kRoutines; ++i) enumerators.push_back(Loop(counter));
    for (auto _ : state)
        for (auto& enumerator : enumerators) benchmark::DoNotOptimize(enumerator.Resume());
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_BareResume)->Unit(benchmark::kMicrosecond);

// Baseline: the same 10,000 callbacks called from a plain loop.
void BM_PlainLoop(benchmark::State& state) {
    long counter = 0;
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < kRoutines; ++i) callbacks.emplace_back([&counter] { Work(counter); });
    for (auto _ : state)
        for (auto& callback : callbacks) callback();
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

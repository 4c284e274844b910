// Stepping 10,000 routines a frame beside a plain loop over 10,000 std::function callbacks.
// The "allocs/frame" counter counts heap allocations during the timed frames.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/async/routine_scheduler.h"

namespace {

// The benchmarks take the difference of two readings, so what was allocated before the first one
// does not matter.
std::atomic<long> allocations{0};

}  // namespace

// Replaces the global operator new for the whole program, so allocations inside the libraries it
// links statically count too. Relaxed order is enough because nothing but the total is read. A
// size of 0 becomes 1, since malloc(0) may return null and would look like exhausted memory.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so the plain and the sized delete must both hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kCount = 10'000;

// Never finishes, so the number of live routines stays at kCount. The counter is held by reference
// and must outlive every resume.
Engine::Routine Forever(long& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

void BM_RoutinesNextFrame(benchmark::State& state) {
    Engine::RoutineScheduler scheduler;
    long steps = 0;
    for (int i = 0; i < kCount; ++i) scheduler.Start(Forever(steps));
    Engine::RoutineTime now;
    // One frame ticks both phases with the same time.
    auto frame = [&] {
        ++now.frame;
        now.gameTime += 1.0 / 60;
        now.realTime += 1.0 / 60;
        scheduler.Tick(Engine::RoutinePhase::Update, now);
        scheduler.Tick(Engine::RoutinePhase::EndOfFrame, now);
    };
    for (int i = 0; i < 3; ++i) frame();  // warm: the first waits are anchored, then the lists grow
    // Read after the start and the warm frames, which keeps their allocations out of the result.
    const long before = allocations.load();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
    // One item is one routine step, so the rates of the three benchmarks compare directly.
    state.SetItemsProcessed(state.iterations() * kCount);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_RoutinesNextFrame)->Unit(benchmark::kMicrosecond);

// The floor of any scheduler of these routines: the same 10,000 handles resumed from a bare loop.
void BM_BareResume(benchmark::State& state) {
    long steps = 0;
    std::vector<Engine::Routine::Handle> handles;
    // Release() gives up the Routine's ownership, so the handles must be destroyed by hand after
    // the loop.
    for (int i = 0; i < kCount; ++i) handles.push_back(Forever(steps).Release());
    for (auto _ : state) {
        // Resuming again and again is valid here because Forever never reaches its end.
        for (const auto handle : handles) handle.resume();
        benchmark::ClobberMemory();
    }
    for (const auto handle : handles) handle.destroy();
    state.SetItemsProcessed(state.iterations() * kCount);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_BareResume)->Unit(benchmark::kMicrosecond);

void BM_PlainCallbacks(benchmark::State& state) {
    long steps = 0;
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < kCount; ++i) callbacks.emplace_back([&steps] { ++steps; });
    // Taken after the callbacks are built, so storing them is not counted.
    const long before = allocations.load();
    for (auto _ : state) {
        for (auto& callback : callbacks) callback();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kCount);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_PlainCallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

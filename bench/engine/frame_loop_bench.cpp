// Frame-loop overhead: one engine frame over 10,000 idle behaviours beside a bare loop making the
// same virtual calls (FixedUpdate, Update, LateUpdate). The ratio is the loop's overhead; the
// "allocs/frame" counter shows that a warm frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/runtime.h"

namespace {

std::atomic<long> g_allocations{0};

class Idle : public Engine::Behaviour {
public:
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
};

constexpr int kComponents = 10'000;

Engine::RuntimeOptions OneFixedStepPerFrame() {
    Engine::RuntimeOptions o;
    o.fixedFrameInterval = 0.02;
    o.fixedDeltaTime = 0.02;
    return o;
}

void BM_EngineFrame(benchmark::State& state) {
    Engine::Runtime rt(OneFixedStepPerFrame());
    for (int i = 0; i < kComponents; ++i) Engine::GameObject::Create("idle")->AddComponent<Idle>();
    rt.RunFrames(3);  // warm: Start ran, buffers sized
    const long before = g_allocations.load();
    for (auto _ : state) rt.Step();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_EngineFrame);

// Baseline: the same virtual calls over a plain vector of the same behaviours.
void BM_BareLoop(benchmark::State& state) {
    Engine::Runtime rt(OneFixedStepPerFrame());
    std::vector<Engine::Behaviour*> list;
    for (int i = 0; i < kComponents; ++i)
        list.push_back(Engine::GameObject::Create("idle")->AddComponent<Idle>());
    for (auto _ : state) {
        for (auto* b : list) b->FixedUpdate();
        for (auto* b : list) b->Update();
        for (auto* b : list) b->LateUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_BareLoop);

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();

// A pool request and return round trip beside creating and destroying the same object tree.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"

namespace {
using namespace Kestrune::Resource;

// A root with `children` child objects, the size of a small pooled effect.
Engine::GameObject* MakeTemplate(int children) {
    Engine::GameObject* root = Engine::GameObject::Create("Box");
    for (int i = 0; i < children; ++i)
        Engine::GameObject::Create("Part" + std::to_string(i))->transform()->SetParent(root->transform(), false);
    // The template is switched off once its children are attached.
    root->SetActive(false);
    return root;
}

// After the first request has made a copy, every later one can be served by the copy just
// returned, so the loop measures reuse rather than creation.
void BM_PoolRequestReturn(benchmark::State& state) {
    Engine::Runtime runtime;
    Pool::RegisterPoolTypes(Engine::TypeRegistry::Instance());
    Engine::GameObject* tpl = MakeTemplate(static_cast<int>(state.range(0)));
    Pool::KesPool::CreatePool("Box", tpl, 0);
    Engine::Object* got = nullptr;
    // The handler writes into `got` by reference, and the loop passes that to Return, so it relies
    // on the handler having run by the time Request comes back.
    const ResourceHandler handler = [&](const ResourceRef& r, const ResourceArgs&) { got = r.instance; };
    for (auto _ : state) {
        Pool::KesPool::Request("Box", handler, 0);
        Pool::KesPool::Return("Box", got);
    }
    // Requests and returns are paired, so one object is enough for any number of iterations;
    // another size would mean the timing included extra copies.
    if (Pool::KesPool::Find("Box")->PoolSize() != 1) state.SkipWithError("the pool made more than one copy");
    // Pools are reached by name through static calls, and the next run creates "Box" again.
    Pool::KesPool::DestroyPool("Box");
}
BENCHMARK(BM_PoolRequestReturn)->Arg(0)->Arg(8);

void BM_Baseline_InstantiateDestroy(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::GameObject* tpl = MakeTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Engine::GameObject* copy = Engine::Instantiate(*tpl);
        copy->SetName(tpl->name());
        copy->SetActive(false);
        // Destroying inside the loop keeps copies from piling up across iterations.
        Engine::DestroyImmediate(copy);
    }
}
BENCHMARK(BM_Baseline_InstantiateDestroy)->Arg(0)->Arg(8);

}  // namespace

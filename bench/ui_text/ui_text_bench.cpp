// Text output and mesh population of a UGUIText holding about 2 KB with 10 links and 10 quads,
// beside a plain Text laying out the same visible text without tags. Both report the heap
// allocations per iteration once warm (the goal is 0).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/network/alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/ugui_text/register_types.h"
#include "kestrune/ui/ugui_text/ugui_text.h"

namespace {

// Twenty blocks of about 100 bytes; every other one holds a link, the others a quad.
std::string Tagged() {
    std::string s;
    for (int i = 0; i < 20; ++i) {
        s += "The caravan leaves at dawn, pack water and rope before the ";
        if (i % 2 == 0)
            s += "<a href=item" + std::to_string(i) + " color=#FFCC00>golden key</a>";
        else
            s += "<quad name=gem size=20 width=1 />";
        s += " reaches town. ";
    }
    return s;
}

std::string Plain() {
    std::string s;
    for (int i = 0; i < 20; ++i) {
        s += "The caravan leaves at dawn, pack water and rope before the ";
        s += i % 2 == 0 ? "golden key" : "#";
        s += " reaches town. ";
    }
    return s;
}

struct Scene {
    Scene() {
        Kestrune::UI::RegisterUiUguiTextTypes(Engine::TypeRegistry::Instance());
        canvas = Engine::CreateUIObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
    }
    template <class T>
    T* Add(const std::string& text) {
        Engine::GameObject* go = Engine::CreateUIObject("Text", canvas->transform());
        auto* rt = go->GetComponent<Engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Engine::Vector2::zero;
        rt->sizeDelta = Engine::Vector2(600, 2000);
        auto* t = go->AddComponent<T>();
        t->fontSize = 20;
        t->SetText(text);
        return t;
    }
    Engine::Runtime runtime;
    Engine::GameObject* canvas = nullptr;
};

template <class T>
void Populate(benchmark::State& state, const std::string& text) {
    Scene scene;
    T* t = scene.Add<T>(text);
    for (int i = 0; i < 3; ++i) {  // warm
        t->SetVerticesDirty();
        t->Rebuild();
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        t->SetVerticesDirty();  // the text output (links rewritten, quad images updated)
        t->Rebuild();           // the mesh population
        benchmark::DoNotOptimize(t->mesh().currentVertCount());
    }
    state.counters["allocs_per_iteration"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["vertices"] = t->mesh().currentVertCount();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_UguiTextLinksAndQuads(benchmark::State& state) {
    Populate<Kestrune::UI::UGUIText>(state, Tagged());
}
void BM_PlainTextBaseline(benchmark::State& state) {
    Populate<Engine::Text>(state, Plain());
}

BENCHMARK(BM_UguiTextLinksAndQuads);
BENCHMARK(BM_PlainTextBaseline);

}  // namespace

BENCHMARK_MAIN();

// The see-through highlight on 100 renderers per frame: two characters of 50 renderers each (a
// root and a chain of children) swap roles every frame, one marked as the player's character, the
// other highlighted, then the after-frame step writes the colours, the pivot and the decal
// mask. Beside it, the baseline walks the same trees to collect their renderers and nothing
// more. "allocs/frame" shows that a warm frame allocates nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/mesh_renderer.h"
#include "kestrune/rendering/features/blit_feature.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "kestrune/rendering/highlight/insight_system.h"

namespace {

using namespace Kestrune;

// Times a highlight system whose two targets trade places every frame, and compares it with merely
// gathering the renderers of the same two trees. Each benchmark builds its own setup, which owns
// the materials, render features and pipeline asset and lends them to the engine by address. The
// pipeline is installed before the highlight object is activated and reset before those members
// are destroyed. Allocations are read from a global counter around the timed loop and divided by a
// frame count kept by hand.
constexpr int kRenderersPerCharacter = 50;

struct Setup {
    Engine::Runtime runtime;
    Engine::Material buffers, composite, decalMaterial;
    CustomShadingTexture shading;
    Blit blit;
    GlobalProperties global;
    Engine::ScriptableRendererData data;
    Engine::RenderPipelineAsset asset;
    Engine::Scene* scene = nullptr;
    Engine::GameObject* characters[2] = {};
    InsightSystem* insight = nullptr;

    Engine::GameObject* Character(const char* name) {
        Engine::GameObject* root = Engine::GameObject::Create(name, scene);
        Engine::Transform* parent = root->transform();
        root->AddComponent<Engine::MeshRenderer>();
        for (int i = 1; i < kRenderersPerCharacter; ++i) {
            Engine::GameObject* part = Engine::GameObject::Create("part", scene);
            // Every fifth part hangs from the root again and the others from the part before them.
            // Parts 1 to 4 form one chain and 5 to 9 the next, up to 45 to 49: ten chains, none
            // deeper than five, which with the root make 50 renderers.
            part->transform()->SetParent(i % 5 ? parent : root->transform());
            part->AddComponent<Engine::MeshRenderer>();
            parent = part->transform();
        }
        return root;
    }

    Setup() {
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        shading.SetName("InsightBuffers");
        shading.settings.material = &buffers;
        blit.SetName("InsightComposite");
        blit.settings.blitMaterial = &composite;
        // The three properties differ only in name; all are of colour type.
        for (const char* n : {"_CharacterColorAndBlend", "_CharacterOutlineColorAndBlend",
                              "_CharacterOutlineElseColorAndBlend"}) {
            GlobalProperties::Property p;
            p.name = n;
            p.type = ShaderPropertyType::Color;
            global.settings.properties.push_back(p);
        }
        data.SetName("BloomRenderer");
        // The list refers to features that are members of this struct, so they have to outlive its
        // use by the pipeline.
        data.rendererFeatures = {Engine::Ref<Engine::ScriptableRendererFeature>(&shading),
                                 Engine::Ref<Engine::ScriptableRendererFeature>(&global),
                                 Engine::Ref<Engine::ScriptableRendererFeature>(&blit)};
        asset.rendererDataList.emplace_back(&data);
        // This setting is global and not tied to the runtime, so only one Setup should exist at a
        // time: destroying one resets the pipeline for the other as well.
        Engine::GraphicsSettings::SetDefaultRenderPipeline(&asset);
        characters[0] = Character("hero");
        characters[1] = Character("ally");
        Engine::GameObject* go = Engine::GameObject::Create("Insight", scene);
        // Kept inactive while the helper, pivot, flash and decal are wired up, so the system is
        // activated with all its references set.
        go->SetActive(false);
        insight = go->AddComponent<InsightSystem>();
        auto* helper = go->AddComponent<SharedMaterialPropertiesHelper>();
        insight->helper = helper;
        insight->worldPivot = Engine::GameObject::Create("pivot", scene)->transform();
        insight->flashLoop = Engine::GameObject::Create("flash", scene)->transform();
        auto* decal = Engine::GameObject::Create("decal", scene)->AddComponent<Engine::MeshRenderer>();
        decal->sharedMaterial = &decalMaterial;
        insight->insightDecal = decal;
        go->SetActive(true);
        // Sent once after activation, so every measured frame runs with the start event already
        // handled.
        insight->OnAnimationEvent("start");
    }
    // Runs before the members are destroyed, so the global setting doesn't keep pointing at an
    // asset that is gone.
    ~Setup() { Engine::GraphicsSettings::Reset(); }

    void Frame(int n) {
        // The lowest bit of n picks the roles: for n = 0 the hero is self and the ally is
        // highlighted, for n = 1 the reverse. Both targets thus differ from those of the frame
        // before, and no frame repeats its predecessor's input.
        Engine::Transform* self = characters[n & 1]->transform();
        Engine::Transform* other = characters[(n + 1) & 1]->transform();
        insight->SetSelfTarget(self);
        insight->SetHighlightColor(other);
        // Called directly, without stepping the runtime, so the timing holds this system's work
        // and not a whole engine frame. It comes last because it acts on the targets just set.
        insight->LateUpdate();
    }
};

void Report(benchmark::State& state, long allocations, long frames) {
    state.counters["renderers/frame"] = 2 * kRenderersPerCharacter;
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

void BM_Highlight100Renderers(benchmark::State& state) {
    Setup s;
    int n = 0;
    // Eight frames put each character in each role four times, so both have been through both
    // paths before counting starts. n carries on into the timed loop, which keeps the roles
    // alternating.
    for (int i = 0; i < 8; ++i) s.Frame(n++);  // warm
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        s.Frame(n++);
        ++frames;
    }
    // The counter is read before Report adds its entries, so allocations made for the report
    // itself aren't charged to the frames.
    Report(state, g_allocations.load() - before, frames);
}
BENCHMARK(BM_Highlight100Renderers);

// The same two tree walks, collecting the renderers only.
void BM_Baseline_CollectRenderers(benchmark::State& state) {
    Setup s;
    std::vector<Engine::Renderer*> found;
    // Room for 100 pointers, while each walk yields 50 and the list is cleared in between, so it
    // never grows while being timed.
    found.reserve(2 * kRenderersPerCharacter);
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        for (Engine::GameObject* c : s.characters) {
            found.clear();
            c->GetComponentsInChildren(found, false);
            benchmark::DoNotOptimize(found.data());
        }
        ++frames;
    }
    Report(state, g_allocations.load() - before, frames);
}
BENCHMARK(BM_Baseline_CollectRenderers);

}  // namespace

BENCHMARK_MAIN();

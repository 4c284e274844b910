// Baking 5,000 mesh renderers (one material, one grid cell, 200 vertices each) beside a plain
// copy of their vertices into one array, and diagnostics of the bake's parts.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/mesh_baker/mesh_baker.h"
#include "kestrune/rendering/mesh_baker/register_types.h"

namespace {

// Measures a full bake of 5,000 small renderers against a bare vertex copy, then times the
// collecting and combining steps on their own. All four benchmarks share one world, built on first
// use, in which every renderer has the same mesh and material. The full bake goes through the
// baker component, while the two diagnostics use their own collector with that baker's region
// size. Since the world outlives each benchmark, whatever a bake leaves behind is still there for
// the ones that run later.
constexpr int kRenderers = 5'000;
constexpr int kVertices = 200;

struct World {
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Engine::Mesh* mesh = nullptr;
    Engine::Material* material = nullptr;
    mbk::opt::bake::Mbk_MeshBaker* baker = nullptr;
    // Non-owning, in creation order; the plain copy walks this list instead of searching the
    // scene.
    std::vector<Engine::MeshRenderer*> renderers;

    World() {
        mbk::opt::bake::RegisterMeshBakerTypes(Engine::TypeRegistry::Instance());
        scene = &runtime.scenes().CreateScene("Bench", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        auto m = std::make_unique<Engine::Mesh>();
        std::vector<Engine::Vector3> v(kVertices), nrm(kVertices, Engine::Vector3(0, 1, 0));
        std::vector<int> tris;
        for (int i = 0; i < kVertices; ++i) v[i] = Engine::Vector3(i * 0.01f, (i % 7) * 0.1f, (i % 5) * 0.1f);
        // Takes vertices three at a time and stops before an incomplete triple: the last start is
        // i = 195, giving 66 triangles over vertices 0 to 197.
        for (int i = 0; i + 2 < kVertices; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
        m->SetVertices(v);
        m->SetNormals(nrm);
        m->SetTriangles(tris);
        // Ownership passes to the runtime here, so mesh stays usable as a plain pointer for as
        // long as the runtime keeps the object.
        mesh = runtime.lifecycle().Adopt(std::move(m));
        material = runtime.lifecycle().Adopt(std::make_unique<Engine::Material>("Bench/Material"));
        Engine::GameObject* root = Engine::GameObject::Create("baker", scene);
        // The root stays inactive until automatic baking is off and all the renderers are parented
        // and given their mesh and material, so activation meets a finished hierarchy and the
        // first bake is left to the benchmark.
        root->SetActive(false);
        baker = root->AddComponent<mbk::opt::bake::Mbk_MeshBaker>();
        baker->m_autoBake = false;
        for (int i = 0; i < kRenderers; ++i) {
            Engine::GameObject* go = Engine::GameObject::Create("r", scene);
            go->transform()->SetParent(root->transform(), false);
            // Lays the renderers out in rows of 70, 3 units apart: i = 75 lands at (15, 0, 3), and
            // the last, i = 4999, at (87, 0, 213).
            go->transform()->SetLocalPosition({(i % 70) * 3.0f, 0, (i / 70) * 3.0f});
            go->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
            auto* r = go->AddComponent<Engine::MeshRenderer>();
            r->sharedMaterial = material;
            renderers.push_back(r);
        }
        root->SetActive(true);
    }
};

World& world() {
    // Allocated once and never deleted, so no engine teardown runs at process exit.
    static World* w = new World();
    return *w;
}

void BM_Bake5000Renderers(benchmark::State& state) {
    World& w = world();
    // Nothing is reset between iterations: after the first, each call runs on a baker that has
    // already baked.
    for (auto _ : state) benchmark::DoNotOptimize(w.baker->StartBake());
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_Bake5000Renderers)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheirVertices(benchmark::State& state) {
    World& w = world();
    std::vector<Engine::Vector3> out;
    for (auto _ : state) {
        out.clear();
        // One allocation for all 5,000 * 200 = 1,000,000 vertices, so the inserts never regrow the
        // array.
        out.reserve(static_cast<size_t>(kRenderers) * kVertices);
        for (Engine::MeshRenderer* r : w.renderers) {
            const auto& v = r->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh->vertices();
            out.insert(out.end(), v.begin(), v.end());
        }
        benchmark::DoNotOptimize(out.data());
        // Releases the storage inside the timed loop, so each iteration pays for a fresh output
        // array, not just for the copying.
        std::vector<Engine::Vector3>().swap(out);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_PlainCopyOfTheirVertices)->UseRealTime()->Unit(benchmark::kMillisecond);

// Diagnostics: the parts of a bake alone. The collection of the 5,000 renderers into groups.
void BM_DiagCollectOnly(benchmark::State& state) {
    World& w = world();
    mbk::opt::bake::util::Mbk_Collecor collector;  // kept, as a baker keeps its own
    for (auto _ : state) {
        collector.Collect(*w.baker, w.baker->m_regionSize);
        std::vector<mbk::opt::bake::util::Mbk_BakeGroup> groups = collector.TakeGroups();
        benchmark::DoNotOptimize(groups.size());
        // The groups go back to the collector before the next Collect, and the cost of returning
        // them is part of the measured time.
        collector.Recycle(groups);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_DiagCollectOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

// The combines of a bake alone, into the same meshes each time (their arrays warm).
void BM_DiagCombineOnly(benchmark::State& state) {
    World& w = world();
    mbk::opt::bake::util::Mbk_Collecor collector;
    collector.Collect(*w.baker, w.baker->m_regionSize);
    // Takes the first group only. The item count below relies on it holding all the renderers,
    // which needs them to share one material and one region.
    const std::vector<Engine::CombineInstance> entries = collector.Groups().front().ToCombineInstances();
    // Every entry refers to the same 200-vertex mesh, so one constant serves as the vertex count
    // of each when the entries are split into chunks.
    std::vector<int> counts(entries.size(), kVertices);
    const auto chunks = mbk::opt::bake::Mbk_MeshBaker::Chunks(counts);
    std::vector<Engine::Mesh> meshes(chunks.size());
    for (auto _ : state)
        for (size_t c = 0; c < chunks.size(); ++c) {
            const auto [first, last] = chunks[c];
            // Both ends of a chunk are inclusive, hence the + 1: a chunk (0, 99) spans 100
            // entries.
            meshes[c].CombineMeshes(std::span(entries).subspan(first, last - first + 1), true, true);
        }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_DiagCombineOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

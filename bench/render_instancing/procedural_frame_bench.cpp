// One frame of RenderMeshInstancedProcedural with an active group culled against the view
// (2,048 renderers switched on and off from the read-back of the visibility flags) beside the same
// frame without the component and with the group drawn instanced instead. "allocs/frame" shows
// that a warm frame allocates nothing; the engine's general AsyncGPUReadback of the same flag
// buffer (a request and its answer) is shown beside it for reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/async/main_thread_executor.h"
#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/async_readback.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "kestrune/rendering/instancing/render_mesh_instanced_procedural.h"

namespace {

using Kestrune::InstancedRendering::RenderMeshInstancedProcedural;

// Times whole engine frames over a 64 by 32 grid of renderers with the culling component off,
// switching renderers, or drawing them itself, and then a general buffer read-back. The benchmarks
// share one world and pass its state along: each expects to find the component's object inactive
// and the group in active mode, and leaves them so. The frame variants differ only in that state
// and run the same stepping loop, which warms up before it counts allocations. A benchmark that
// returned without restoring the state would change what the next one measures.
constexpr int kColumns = 64, kRows = 32;

struct World {
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    RenderMeshInstancedProcedural* procedural = nullptr;

    World() {
        Kestrune::InstancedRendering::RegisterInstancingTypes(Engine::TypeRegistry::Instance());
        scene = &runtime.scenes().CreateScene("Bench", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera", scene);
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<Engine::Camera>();
        // Stands 20 units in front of the grid's first row, which lies at z = 0.
        cameraObject->transform()->SetPosition({0, 0, -20});

        auto* mesh = runtime.lifecycle().Adopt(std::make_unique<Engine::Mesh>());
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 1, 2});
        // Runs after the vertices are set, since the bounds are computed from them.
        mesh->RecalculateBounds();
        auto* material = runtime.lifecycle().Adopt(std::make_unique<Engine::Material>("Bench/Instanced"));
        auto* shader = runtime.lifecycle().Adopt(
            std::make_unique<Engine::ComputeShader>(std::vector<std::string>{"ViewCulling", "Default"}));
        shader->program = Kestrune::InstancedRendering::kProceduralCullProgram;

        Engine::GameObject* ref = Engine::GameObject::Create("Reference", scene);
        auto* filter = ref->AddComponent<Engine::MeshFilter>();
        filter->sharedMesh = mesh;
        ref->AddComponent<Engine::MeshRenderer>()->sharedMaterial = material;

        // A grid in front of the camera, partly outside the view and the draw distance.
        RenderMeshInstancedProcedural::RenderGroup group;
        // The group is given a mesh filter on a separate object that also has a renderer with the
        // material; this object isn't among the 2,048 in objs.
        group.reference = filter;
        group.activeGroup = true;
        for (int z = 0; z < kRows; ++z)
            for (int x = 0; x < kColumns; ++x) {
                Engine::GameObject* go = Engine::GameObject::Create("r", scene);
                // Centres the columns on the camera's axis: x runs from (0 - 32) * 4 = -128 to (63
                // - 32) * 4 = 124, and z from 0 to 31 * 8 = 248.
                go->transform()->SetPosition({(x - kColumns / 2) * 4.0f, 0, z * 8.0f});
                go->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
                auto* r = go->AddComponent<Engine::MeshRenderer>();
                r->sharedMaterial = material;
                group.objs.emplace_back(r);
            }
        Engine::GameObject* holder = Engine::GameObject::Create("Procedural", scene);
        // Inactive before the component is added, so it can't start without its shader and group.
        // The constructor leaves it inactive; each benchmark that needs the component switches it
        // on.
        holder->SetActive(false);
        procedural = holder->AddComponent<RenderMeshInstancedProcedural>();
        procedural->cullingComputeShader = shader;
        // The group is moved into the component, so later changes must go through renderGroups[0].
        procedural->renderGroups.push_back(std::move(group));
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

void Frames(benchmark::State& state) {
    World& w = world();
    // Ten uncounted frames absorb the first allocations and the work that follows a change of
    // state, so the figure below describes steady frames.
    for (int i = 0; i < 10; ++i) w.runtime.Step();  // warm
    // Read after the warm-up and directly before the loop; the difference afterwards is divided by
    // the number of timed frames.
    const long before = g_allocations.load();
    for (auto _ : state) w.runtime.Step();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}

void BM_FrameWithoutTheComponent(benchmark::State& state) {
    // Only the component's object is switched off. The 2,048 renderers stay in the scene, so this
    // is the cost of the same scene and not of an empty one.
    world().procedural->gameObject()->SetActive(false);
    Frames(state);
}
BENCHMARK(BM_FrameWithoutTheComponent)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnActiveCulledGroup(benchmark::State& state) {
    World& w = world();
    w.procedural->gameObject()->SetActive(true);
    Frames(state);
    int on = 0;
    // Counted before the component is switched off, so it shows what the last timed frame left
    // enabled.
    for (const auto& r : w.procedural->renderGroups[0].objs) on += r->enabled() ? 1 : 0;
    state.counters["renderers on"] = on;
    w.procedural->gameObject()->SetActive(false);
}
BENCHMARK(BM_FrameWithAnActiveCulledGroup)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FrameWithADrawnCulledGroup(benchmark::State& state) {
    World& w = world();
    // The mode is changed while the component is off, so it is activated with the new value
    // already in place. The same order is used to change it back.
    w.procedural->gameObject()->SetActive(false);
    w.procedural->renderGroups[0].activeGroup = false;
    w.procedural->gameObject()->SetActive(true);
    Frames(state);
    w.procedural->gameObject()->SetActive(false);
    // Restores the mode that the constructor set and that the read-back benchmark expects.
    w.procedural->renderGroups[0].activeGroup = true;
}
BENCHMARK(BM_FrameWithADrawnCulledGroup)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The general read-back of the same flag buffer, answered at the next drain.
void BM_EngineReadbackOfTheFlags(benchmark::State& state) {
    World& w = world();
    w.procedural->gameObject()->SetActive(true);
    // A reference into the component's own buffer, taken after activation without stepping a
    // frame. The component therefore has to stay active until the loop ends.
    const Engine::ComputeBuffer& flags = *w.procedural->renderGroups[0].visibleTransformIDBuffer->target();
    size_t read = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        // The callback captures the local read by reference, so it has to run before this function
        // returns; the drain in the same iteration sees to that.
        Engine::AsyncGPUReadback::Request(flags, [&read](const Engine::AsyncGPUReadbackRequest& r) {
            // Adds up element counts, so read ends as the flag count times the number of answered
            // requests.
            read += r.GetData<uint32_t>().size();
        });
        w.runtime.executor().Drain();
    }
    state.counters["allocs/request"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                          static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(read);
    w.procedural->gameObject()->SetActive(false);
}
BENCHMARK(BM_EngineReadbackOfTheFlags)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

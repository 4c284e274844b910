// Name-plate placement for 1,000 owners per frame (the layer's LateUpdate: projection, culling,
// re-parenting, far-to-near order and sibling indices) beside a plain loop of the same
// projections (one camera projection taken per frame, one viewport point per owner). Owners
// are spread in and out of view; the scene does not move between frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/types/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_types.h"
#include "engine/ui/ui_object.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"
#include "kestrune/ui/name_plates/kes_hud.h"
#include "kestrune/ui/name_plates/register_types.h"
#include "kestrune/ui/name_plates/viewport_projection.h"

namespace {

using Engine::Vector3;
using Kestrune::UI::KesHUD;

constexpr int kOwners = 1000;

// Sets up a camera, a name-plate layer on a canvas, a plate pool and 1,000 owners, then settles
// them. The last members serve the plain projection loop.
struct Scene {
    Scene() {
        auto& types = Engine::TypeRegistry::Instance();
        Engine::RegisterUiTypes(types);
        Kestrune::Resource::Pool::RegisterPoolTypes(types);
        Kestrune::HUD::RegisterUiNamePlatesTypes(types);
        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        Engine::GameObject* canvas = Engine::CreateUIObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject* layer = Engine::CreateUIObject("KesHUD", canvas->transform());
        layer->GetComponent<Engine::RectTransform>()->sizeDelta = Engine::Vector2(1280, 720);
        hud = layer->AddComponent<KesHUD>();
        Engine::GameObject* plate = Engine::CreateUIObject("BaseHUD");
        // The template is switched off before the pool gets it, so it does not take part in frames
        // as a plate itself.
        plate->SetActive(false);
        Kestrune::Resource::Pool::KesPool::CreatePool("BaseHUD", plate, 0);
        // AddHUD is static and is not told which layer to use, so the layer is created and has a
        // frame to come up before the first owner is added.
        runtime.Step();
        for (int i = 0; i < kOwners; ++i) {
            // A spiral in front of the camera; about a fifth falls outside the view or range.
            const float angle = static_cast<float>(i) * 0.37f;
            // Depths cycle from 2 to 51.
            const float depth = 2.0f + static_cast<float>(i % 50);
            Engine::GameObject* owner = Engine::GameObject::Create("Owner");
            // The sideways offset grows with depth, so the direction seen from the origin depends
            // on the angle alone and owners are spread alike near and far. Owner 0 stands at (1.2,
            // 0, 2).
            owner->transform()->SetPosition(
                Vector3(std::cos(angle) * depth * 0.6f, std::sin(angle) * depth * 0.4f, depth));
            owners.push_back(owner->transform());
            KesHUD::AddHUD(owner->transform(), 1.5f, nullptr);
        }
        runtime.Step();
        hud->LateUpdate();  // warm: plates parked or shown, order settled
        heights.assign(kOwners, 2.0f);
        // Sized once, so the projection loop writes by index and never grows the vector.
        points.resize(kOwners);
    }
    Engine::Runtime runtime;
    Engine::Camera* camera = nullptr;
    KesHUD* hud = nullptr;
    std::vector<Engine::Transform*> owners;
    std::vector<float> heights;
    std::vector<Vector3> points;
};

// Built on first use and shared by both benchmarks until the process ends. The library may call a
// benchmark function several times to settle its iteration count, and this avoids rebuilding 1,000
// owners for each call.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_NamePlatePlacement(benchmark::State& state) {
    Scene& scene = TheScene();
    long allocations = 0;
    for (auto _ : state) {
        // The counter is read on both sides of the call, so only LateUpdate is charged. Relaxed
        // order is enough for a plain count that guards no other data.
        const long before = g_allocations.load(std::memory_order_relaxed);
        // Called directly instead of through Runtime::Step, so the rest of the frame is not timed.
        scene.hud->LateUpdate();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kOwners);
}
BENCHMARK(BM_NamePlatePlacement)->UseRealTime();

void BM_NamePlateProjectionLoop(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Made once per iteration, which stands for one frame, and shared by its 1,000 points.
        const Kestrune::HUD::ViewportProjection projection(*scene.camera);
        for (int i = 0; i < kOwners; ++i) {
            const Vector3 p = scene.owners[i]->position();
            // Only y is raised: owner 0 at (1.2, 0, 2) is projected from (1.2, 2, 2).
            scene.points[i] = projection.WorldToViewportPoint(Vector3(p.x, p.y + scene.heights[i], p.z));
        }
        benchmark::DoNotOptimize(scene.points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOwners);
}
BENCHMARK(BM_NamePlateProjectionLoop)->UseRealTime();

}  // namespace

// Culling 1,500 spheres and the three collision shapes over 1,000 targets, each beside a plain
// loop of the same math in the same process; allocations per warm frame are counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/culling/culling_group.h"
#include "engine/render/camera.h"
#include "kestrune/characters/collision/collision_helper.h"
#include "kestrune/characters/collision/collision_manager.h"

namespace {

using Engine::Vector3;
using namespace Kestrune::CollisionDetection;

// Compares two engine-side queries with hand-written loops: sphere culling with distance bands,
// and circle, rectangle and sector hits against 1,000 targets. Both sides of a pair draw their
// data from the same fixed random seed, and both collision benchmarks take their shape sizes from
// ParamOf, so the inputs match and repeat between runs. The engine-side benchmarks do their first
// work before the allocation counter is read, leaving only warm frames in it.
constexpr int kSpheres = 1500;
constexpr int kTargets = 1000;

std::vector<Engine::BoundingSphere> Spheres() {
    // The fixed seed gives the same spheres on every call, scattered over a square of 300 by 300
    // units at height 0.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> c(-150, 150);
    std::vector<Engine::BoundingSphere> spheres;
    for (int i = 0; i < kSpheres; ++i) spheres.push_back({Vector3(c(random), 0, c(random)), 1});
    return spheres;
}

struct Scene {
    Scene() {
        Engine::Scene& s = runtime.scenes().CreateScene("S", 1);
        scene = &s;
        camera = Engine::GameObject::Create("Camera", &s)->AddComponent<Engine::Camera>();
        runtime.scenes().AddLoadedScene(s, Engine::LoadSceneMode::Single);
    }
    Engine::Runtime runtime;
    Engine::Scene* scene;
    Engine::Camera* camera;
};

// Moves every sphere a little so that some change state each frame.
void Jitter(std::vector<Engine::BoundingSphere>& spheres, int frame) {
    // The shift alternates between +0.5 and -0.5, so the spheres swing in place and do not drift
    // away over a long run.
    const float d = (frame % 2 == 0) ? 0.5f : -0.5f;
    for (auto& s : spheres) s.position.x += d;
}

void BM_CullingGroup(benchmark::State& state) {
    Scene scene;
    std::vector<Engine::BoundingSphere> spheres = Spheres();
    Engine::CullingGroup group;
    group.SetTargetCamera(scene.camera);
    group.SetDistanceReferencePoint(scene.camera->transform());
    // Three limits make four bands, numbered 0 to 3; the plain loop below uses their squares.
    const float bounds[] = {30, 40, 100};
    group.SetBoundingDistances(bounds);
    group.SetBoundingSpheres(spheres);
    int changes = 0;
    group.SetStateChangedCallback([&](const Engine::CullingGroupEvent&) { ++changes; });
    int frame = 0;
    // The first evaluation settles the initial states outside the timed loop.
    group.Evaluate();
    const long before = g_allocations.load();
    for (auto _ : state) {
        Jitter(spheres, frame++);
        group.Evaluate();
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / state.iterations();
    // Iterations times 1,500 is the number of sphere tests; as an inverted rate it becomes time
    // per sphere.
    state.counters["ns/sphere"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSpheres,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_CullingGroup);

// The same sphere tests written straight: six planes and a band per sphere, a change count.
void BM_CullingPlainLoop(benchmark::State& state) {
    std::vector<Engine::BoundingSphere> spheres = Spheres();
    // Half the vertical view is 30 degrees, turned into radians by the factor: tanV is about 0.577
    // and, at 16:9, tanH about 1.026.
    const float tanV = std::tan(30 * 0.0174533f), tanH = tanV * 16.0f / 9.0f;
    // The normals point into the view of a camera at the origin looking along +z, in the order
    // near, far, left, right, bottom, top. The four side planes pass through the origin, so only
    // near and far have offsets.
    Vector3 n[6] = {{0, 0, 1},
                    {0, 0, -1},
                    Vector3(1, 0, tanH).normalized(),
                    Vector3(-1, 0, tanH).normalized(),
                    Vector3(0, 1, tanV).normalized(),
                    Vector3(0, -1, tanV).normalized()};
    float o[6] = {-0.3f, 1000, 0, 0, 0, 0};
    const float sq[3] = {900, 1600, 10000};
    std::vector<uint8_t> visible(kSpheres);
    std::vector<int> bands(kSpheres);
    int changes = 0, frame = 0;
    for (auto _ : state) {
        Jitter(spheres, frame++);
        for (int i = 0; i < kSpheres; ++i) {
            const auto& s = spheres[i];
            bool v = true;
            // A sphere passes a plane as long as part of it reaches the inner side, hence the
            // comparison with minus the radius. The loop ends at the first plane that rejects it.
            for (int p = 0; v && p < 6; ++p) v = Vector3::Dot(n[p], s.position) + o[p] >= -s.radius;
            // Squared distances avoid a root: a sphere 35 units away gives 1,225, which is past
            // 900 but below 1,600, so it falls in band 1.
            const float d = s.position.sqrMagnitude();
            int b = 0;
            while (b < 3 && d >= sq[b]) ++b;
            // Visibility and band start at zero, so the first iteration also counts each sphere
            // whose real state differs from that.
            if (v != (visible[i] != 0) || b != bands[i]) {
                visible[i] = v;
                bands[i] = b;
                ++changes;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns/sphere"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSpheres,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_CullingPlainLoop);

// The two vectors run in parallel: index i is the same target in both, and they must stay equally
// long.
struct Targets {
    Targets() {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> c(-10, 10), h(-2, 3), r(0.3f, 1);
        for (int i = 0; i < kTargets; ++i) {
            positions.push_back(Vector3(c(random), h(random), c(random)));
            infos.emplace_back(1, i, 2.0f, 2.0f, r(random));
        }
    }
    std::vector<Vector3> positions;
    std::vector<ColliderInfo> infos;
};

CollisionParam ParamOf(CollisionShape shape) {
    switch (shape) {
        case CollisionShape::Circle:
            return {1, 6};
        case CollisionShape::Rectangle:
            return {3, 8};
        case CollisionShape::Sector:
            return {7, 90};
    }
    // Reached only for a value that matches none of the cases, which is possible because the
    // callers cast a plain integer.
    return {};
}

// One request through the manager: schedule, the parallel job, delivery to the callback.
void BM_CollisionManager(benchmark::State& state) {
    // The registered arguments 0, 1 and 2 are cast straight to the enum, so its numbering decides
    // which shape each result row stands for.
    const auto shape = static_cast<CollisionShape>(state.range(0));
    Scene scene;
    auto* manager =
        Engine::GameObject::Create("CollisionManager", scene.scene)->AddComponent<CollisionManager>();
    Targets t;
    CollisionAttacker attacker;
    int hits = 0;
    auto deliver = [&hits](std::span<const CollisionResult>, int count) { hits += count; };
    for (int warm = 0; warm < 3; ++warm) {
        manager->Schedule(shape, t.infos, ParamOf(shape), attacker, t.positions, deliver);
        manager->CompleteAll();
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        manager->Schedule(shape, t.infos, ParamOf(shape), attacker, t.positions, deliver);
        // Completing inside the iteration puts the job and its delivery into the measured time and
        // leaves no request open for the next one.
        manager->CompleteAll();
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / state.iterations();
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_CollisionManager)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"shape"});

// The same math in one plain loop over the same values.
void BM_CollisionPlainLoop(benchmark::State& state) {
    const auto shape = static_cast<CollisionShape>(state.range(0));
    Targets t;
    CollisionAttacker a;
    const CollisionParam p = ParamOf(shape);
    std::vector<CollisionResult> results;
    // Room for every target to be hit, and clear keeps the capacity, so push_back never has to
    // grow the vector.
    results.reserve(kTargets);
    for (auto _ : state) {
        results.clear();
        for (int i = 0; i < kTargets; ++i) {
            const ColliderInfo& c = t.infos[i];
            bool hit = false;
            // The shapes need different parts of the attacker: the circle only its position, the
            // sector also forward, the rectangle all three axes.
            switch (shape) {
                case CollisionShape::Circle:
                    hit = CollisionHelper::CheckCircleRange(a.position, t.positions[i], c.attackerHeight,
                                                            c.colliderHeight, c.colliderRadius, p.param1,
                                                            p.param2);
                    break;
                case CollisionShape::Rectangle:
                    hit = CollisionHelper::CheckRectangleRange(
                        a.forward, a.right, a.up, a.position, t.positions[i], c.attackerHeight,
                        c.colliderHeight, c.colliderRadius, p.param1, p.param2);
                    break;
                case CollisionShape::Sector:
                    hit = CollisionHelper::CheckSectorRange(a.forward, a.position, t.positions[i],
                                                            c.attackerHeight, c.colliderHeight,
                                                            c.colliderRadius, 0, p.param1, p.param2);
                    break;
            }
            if (hit) results.push_back({c.roleKind, c.roleID});
        }
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_CollisionPlainLoop)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"shape"});

}  // namespace

BENCHMARK_MAIN();

// The entity passes of 1,500 moving and turning characters (parallel, the same passes run
// sequentially, and a hand-written loop over a plain array of the same values), the whole set of
// movement systems, and one frame of 1,000 moving characters, culled and shown on the mini-map,
// with the share of each stage.
#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/animation/animator.h"
#include "engine/core/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/entities/parallel_passes.h"
#include "engine/entities/row_chunks.h"
#include "engine/entities/world.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision/plane_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/actor/character_actor.h"
#include "kestrune/characters/culling/kes_culling.h"
#include "kestrune/characters/minimap/map_manager.h"
#include "kestrune/characters/minimap/map_manager_types.h"
#include "kestrune/characters/movement/movement_systems.h"

namespace {

using namespace Kestrune::ECS;
using Engine::Vector3;
using Engine::Entities::Entity;
using Engine::Entities::QueryDesc;
using Engine::Entities::World;

// Measures character movement at three levels: the three value passes alone, the complete set of
// movement systems, and whole engine frames with animation, culling and the mini-map. MovingWorld
// fills an entity world whose far targets keep the passes busy, and Passes runs the same three
// lambdas over it either one by one or as a group. Two fork-join benchmarks and a bare oneTBB loop
// show what dispatch costs by itself, and a plain array loop repeats the arithmetic without
// entities. The allocation counter is read after the setup and any warm-up, so only the timed
// iterations enter the allocation figures.
constexpr int kCharacters = 1500;
constexpr float kDt = 1.0f / 30;

// Moving and turning characters that never finish: far targets, so every pass does full work.
std::unique_ptr<World> MovingWorld(bool parallel) {
    auto w = std::make_unique<World>("Bench");
    w->parallelPasses = parallel;
    CreateMovementSystems(*w);
    // The systems must have been created by the call above, since both lookups are dereferenced
    // without a check.
    auto& moves = *w->GetExistingSystem<PositionMoveSystem>();
    auto& turns = *w->GetExistingSystem<RotatingSystem>();
    for (int i = 0; i < kCharacters; ++i) {
        Entity e = w->entityManager().CreateEntity();
        turns.InitRotationComponent(e, nullptr);
        moves.InitPositionMoveComponent(e, nullptr, nullptr);
        w->entityManager().AddComponent(e, Kestrune::MapIconInfo{});
        // The remainders spread the inputs: x runs from 0.3 to 0.9 and the speed from 2 to 10, so
        // neighbouring entities do not share the same values.
        moves.StartInputMoving(e, "Hero", {0.3f + float(i % 7) * 0.1f, 0, 1}, float(2 + i % 9), false);
        turns.StartRotating(e, 1e9f, float(100 + i % 500), RotDirDefine::MinDegree);
    }
    return w;
}

// The three value passes: speed easing, input flag, yaw stepping.
constexpr auto kEase = [](const PositionMoving& m, const IsLastNode& last, const InputMove& in,
                          ForwardSpeed& s) {
    const float l = m.MoveDirection.magnitude();
    // Full speed applies when the direction is longer than 1 or this is not the last node;
    // otherwise the speed scales with the length. On the last node a length of 0.5 with MoveSpeed
    // 4 gives a target of 2.
    const float target = l > 1 || !last.Value ? m.MoveSpeed : l * m.MoveSpeed;
    // The largest change per step is 20 / 30 = 0.67 with input and 25 / 30 = 0.83 without.
    const float step = (in.Value ? 20.0f : 25.0f) * kDt;
    // Within one step of the target the speed lands exactly on it, so it cannot swing around it.
    // With input and a target of 2, the value goes 0, 0.67, 1.33, 2.
    const float next =
        std::fabs(target - s.Value) <= step ? target : s.Value + (target > s.Value ? step : -step);
    // Delta needs the old speed, so it is taken before Value is overwritten.
    s.Delta = std::fabs(next - s.Value);
    s.Value = next;
    s.IsDirty = false;  // keep easing every iteration
};
constexpr auto kDetect = [](const PositionMoving& m, InputMove& in) {
    // Comparing the squared length saves a square root; 0.001 corresponds to a length of about
    // 0.03.
    in.Value = m.MoveDirection.sqrMagnitude() > 0.001f;
};
constexpr auto kTurn = [](const TargetRotation& t, const RotationSpeed& sp, NowRotation& n,
                          DeltaRotation& d) {
    // The step is capped by the angle still to go, so the yaw never passes its target. At 300
    // degrees per second a full step is 10 degrees; with 4 degrees left it is 4, and at the target
    // it is 0.
    const float step = std::fmin(sp.Value * kDt, std::fabs(t.Value - n.Value));
    if (t.Value > n.Value)
        n.Value += step, d.Value = step;
    else
        n.Value -= step, d.Value = -step;
};

// Holds the three queries, made once in the constructor so that running the passes does not ask
// for them again. The world is kept by reference and must outlive this object.
struct Passes {
    explicit Passes(World& w) : world(w) {
        auto& m = w.entityManager();
        easing = &m.CreateQuery(QueryDesc()
                                    .Any<StartPositionMoving, StartInputMoving>()
                                    .None<StartForceMoving>()
                                    .All<PositionMoving, IsLastNode, InputMove, ForwardSpeed>());
        input = &m.CreateQuery(QueryDesc().All<StartInputMoving, PositionMoving, InputMove>());
        yaw = &m.CreateQuery(
            QueryDesc().All<TargetRotation, RotationSpeed, StartRotating, NowRotation, DeltaRotation>());
    }
    void Run(bool parallel) {
        // The component types are listed in the order of the lambda's parameters. Easing runs
        // before detection, so it reads the InputMove left by the previous run; swapping the two
        // would change which step limit it uses.
        easing->ForEachParallel<PositionMoving, IsLastNode, InputMove, ForwardSpeed>(ease, parallel);
        input->ForEachParallel<PositionMoving, InputMove>(detect, parallel);
        yaw->ForEachParallel<TargetRotation, RotationSpeed, NowRotation, DeltaRotation>(turn, parallel);
    }
    // The same passes in one dispatch: each chunk of rows runs the three in order.
    void RunInOneDispatch() {
        // The order matches Run, because easing has to see a row's InputMove before the detection
        // pass rewrites it.
        group.Add<PositionMoving, IsLastNode, InputMove, ForwardSpeed>(*easing, ease);
        group.Add<PositionMoving, InputMove>(*input, detect);
        group.Add<TargetRotation, RotationSpeed, NowRotation, DeltaRotation>(*yaw, turn);
        group.Run(true);
    }
    // The decltype of a constexpr variable is const, so the const is removed to get ordinary
    // member copies. They are declared before the group and are therefore destroyed after it.
    std::remove_const_t<decltype(kEase)> ease = kEase;
    std::remove_const_t<decltype(kDetect)> detect = kDetect;
    std::remove_const_t<decltype(kTurn)> turn = kTurn;
    Engine::Entities::ParallelPasses group;
    World& world;
    Engine::Entities::EntityQuery *easing, *input, *yaw;
};

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
    // The flags multiply 1,500 by the iteration count, divide by the time and invert the result,
    // which leaves time per entity: 15 us per iteration comes out as 10 ns.
    state.counters["ns/entity"] = benchmark::Counter(
        double(kCharacters), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ValuePasses(benchmark::State& state) {
    const bool parallel = state.range(0) != 0;
    auto w = MovingWorld(parallel);
    Passes passes(*w);
    // Ten untimed runs let first-use allocations happen before the counter is read.
    for (int i = 0; i < 10; ++i) passes.Run(parallel);  // warm
    const long before = g_allocations.load();
    for (auto _ : state) passes.Run(parallel);
    CountAllocations(state, before);
}
// Wall time is used because the work is spread over worker threads, and the CPU time of the
// calling thread alone would miss their share.
BENCHMARK(BM_ValuePasses)->ArgName("parallel")->Arg(1)->Arg(0)->UseRealTime();

// The same three passes as one dispatch (one fork and one join per frame instead of three).
void BM_ValuePassesOneDispatch(benchmark::State& state) {
    auto w = MovingWorld(true);
    Passes passes(*w);
    for (int i = 0; i < 10; ++i) passes.RunInOneDispatch();
    const long before = g_allocations.load();
    for (auto _ : state) passes.RunInOneDispatch();
    CountAllocations(state, before);
}
BENCHMARK(BM_ValuePassesOneDispatch)->UseRealTime();

// What a dispatch costs by itself on this machine: one fork and one join of one empty chunk per
// worker, through the passes' own dispatch and through a plain oneTBB loop.
void BM_EmptyForkJoin(benchmark::State& state) {
    // The rows hold only null entities, 64 for each worker, so 8 workers get 512 rows. They exist
    // to give the dispatch something to split; the body never looks at them.
    Engine::Entities::Archetype rows(0);
    for (size_t i = 0; i < Engine::Entities::ParallelWorkers() * 64; ++i)
        rows.PushEntity(Engine::Entities::Entity::Null());
    Engine::Entities::RowChunks chunks;
    chunks.Add(&rows);
    const size_t workers = Engine::Entities::ParallelWorkers();
    const auto nothing = [](const Engine::Entities::RowChunks::Span&, size_t, size_t) {
        benchmark::ClobberMemory();
    };
    const long before = g_allocations.load();
    for (auto _ : state) chunks.Run(nothing, workers, 1);
    // This figure is worked out here and not through CountAllocations, whose time per entity would
    // mean nothing without the 1,500 characters.
    state.counters["allocs/iter"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
    state.counters["chunks"] = double(workers);
}
BENCHMARK(BM_EmptyForkJoin)->UseRealTime();

// One chunk of 1 us of work per worker: how much of the ideal (1 us per frame) the workers give
// on this machine, and the share of chunks the calling thread had to run itself.
void BM_ForkJoinOfOneMicrosecondChunks(benchmark::State& state) {
    Engine::Entities::Archetype rows(0);
    const size_t workers = Engine::Entities::ParallelWorkers();
    for (size_t i = 0; i < workers * 64; ++i) rows.PushEntity(Engine::Entities::Entity::Null());
    Engine::Entities::RowChunks chunks;
    chunks.Add(&rows);
    // Chunks on different threads raise these counters at once, so they are atomic. Relaxed order
    // is enough because only the totals matter, and they are read after the last Run has returned.
    std::atomic<long> own{0}, all{0};
    const auto spin = [&](const Engine::Entities::RowChunks::Span&, size_t, size_t) {
        // The deadline is set when the chunk starts, so each chunk spins for its own microsecond
        // however late a worker picks it up.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(1);
        while (std::chrono::steady_clock::now() < until) benchmark::ClobberMemory();
        // Arena slot 0 is counted as the calling thread.
        if (tbb::this_task_arena::current_thread_index() == 0) own.fetch_add(1, std::memory_order_relaxed);
        all.fetch_add(1, std::memory_order_relaxed);
    };
    for (auto _ : state) chunks.Run(spin, workers, 1);
    // With 8 chunks shared evenly among 8 threads this shows 12.5; it shows 100 when the calling
    // thread ran everything.
    state.counters["calling_thread_chunk_%"] = 100.0 * double(own.load()) / double(all.load());
    state.counters["chunks"] = double(workers);
}
BENCHMARK(BM_ForkJoinOfOneMicrosecondChunks)->UseRealTime();

// The counterpart of BM_EmptyForkJoin without RowChunks: as many empty bodies as there are
// workers. The static partitioner divides the range evenly up front and does not rebalance it,
// which keeps scheduling work low.
void BM_EmptyTbbParallelFor(benchmark::State& state) {
    const size_t workers = Engine::Entities::ParallelWorkers();
    for (auto _ : state)
        tbb::parallel_for(
            size_t{0}, workers, [](size_t) { benchmark::ClobberMemory(); }, tbb::static_partitioner());
    state.counters["chunks"] = double(workers);
}
BENCHMARK(BM_EmptyTbbParallelFor)->UseRealTime();

// The baseline: the same values in one plain array per character, one hand-written loop per pass.
void BM_PlainArrayLoop(benchmark::State& state) {
    struct Plain {
        PositionMoving moving;
        IsLastNode last;
        InputMove input;
        ForwardSpeed speed;
        TargetRotation target;
        RotationSpeed turnSpeed;
        NowRotation now;
        DeltaRotation delta;
    };
    std::vector<Plain> v(kCharacters);
    for (int i = 0; i < kCharacters; ++i) {
        // The shortest direction is (0.3, 0, 1) with a length of about 1.04, so every character
        // here eases towards its full MoveSpeed.
        v[size_t(i)].moving = {{0.3f + float(i % 7) * 0.1f, 0, 1}, float(2 + i % 9)};
        v[size_t(i)].last = {true};
        // The fastest turn is 599 / 30, about 20 degrees per step, so reaching 1e9 would take some
        // 50 million iterations.
        v[size_t(i)].target = {1e9f};
        v[size_t(i)].turnSpeed = {float(100 + i % 500)};
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        for (Plain& p : v) {
            // This is the arithmetic of kEase written out by hand, less its dirty flag. A change
            // to either formula has to be made in both, or the two timings stop describing the
            // same work.
            const float l = p.moving.MoveDirection.magnitude();
            const float target = l > 1 || !p.last.Value ? p.moving.MoveSpeed : l * p.moving.MoveSpeed;
            const float step = (p.input.Value ? 20.0f : 25.0f) * kDt;
            const float next = std::fabs(target - p.speed.Value) <= step
                                   ? target
                                   : p.speed.Value + (target > p.speed.Value ? step : -step);
            p.speed.Delta = std::fabs(next - p.speed.Value);
            p.speed.Value = next;
        }
        // Detection again follows easing in a loop of its own, so easing uses the input flag of
        // the iteration before.
        for (Plain& p : v) p.input.Value = p.moving.MoveDirection.sqrMagnitude() > 0.001f;
        for (Plain& p : v) {
            const float step = std::fmin(p.turnSpeed.Value * kDt, std::fabs(p.target.Value - p.now.Value));
            if (p.target.Value > p.now.Value)
                p.now.Value += step, p.delta.Value = step;
            else
                p.now.Value -= step, p.delta.Value = -step;
        }
        // Exposing the array's address and then clobbering memory forces the compiler to carry out
        // the stores, although nothing reads the results afterwards.
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_PlainArrayLoop)->UseRealTime();

// Every movement system of a step, with the command-buffer playback.
void BM_MovementSystems(benchmark::State& state) {
    // The argument only sets the world's parallelPasses flag; the passes are then run by the
    // systems inside World::Update and not by the Passes struct.
    const bool parallel = state.range(0) != 0;
    auto w = MovingWorld(parallel);
    for (int i = 0; i < 10; ++i) w->Update(kDt);
    const long before = g_allocations.load();
    for (auto _ : state) w->Update(kDt);
    CountAllocations(state, before);
}
BENCHMARK(BM_MovementSystems)->ArgName("parallel")->Arg(1)->Arg(0)->UseRealTime();

// The mini-map as its template's arrival builds it: camera, icon and ground holders.
Kestrune::MapManager* MiniMap(Engine::Runtime& runtime, Engine::Scene& scene) {
    Engine::RegisterCoreTypes(Engine::TypeRegistry::Instance());
    Kestrune::RegisterMapManagerTypes(Engine::TypeRegistry::Instance());
    Engine::Scene& templates = runtime.scenes().CreateScene("Templates", 2);
    Engine::GameObject* root = Engine::GameObject::Create("Root", &templates);
    // Every holder is parented under the root because Assemble is handed the root alone; the
    // children and their components must exist before that call.
    auto child = [&](const char* name) {
        Engine::GameObject* go = Engine::GameObject::Create(name, &templates);
        go->transform()->SetParent(root->transform());
        return go;
    };
    child("MapNode_Camera")->AddComponent<Engine::Camera>()->orthographic = true;
    child("MapNode_IconMesh")->AddComponent<Engine::MeshRenderer>();
    child("MapNode_GroundMesh")->AddComponent<Engine::MeshRenderer>();
    auto* map = Engine::GameObject::Create("MapManager", &scene)->AddComponent<Kestrune::MapManager>();
    map->Assemble(*root);
    map->UpdateMesh({512, 512});
    return map;
}

// One frame of 1,000 characters on stick moves in circles: their animators' root motion moves
// them through their movers onto the ground every frame; each is culled (a camera above the
// crowd sees part of it) and has its mini-map icon, which follows its position and yaw.
void BM_FrameOfMovingCharacters(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.scenes().CreateScene("Main", 1);
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single);
    Engine::LayerMask::SetLayerName(8, "SceneWalkable");
    Engine::GameObject* ground = Engine::GameObject::Create("Ground", &scene);
    // The number has to be the layer named just above, so that the ground lies on the walkable
    // layer.
    ground->SetLayer(8);
    ground->AddComponent<Engine::PlaneCollider>();
    auto* camera = Engine::GameObject::Create("Camera", &scene)->AddComponent<Engine::Camera>();
    camera->transform()->SetPosition({60, 40, -20});
    camera->transform()->SetRotation(Engine::Quaternion::Euler(40, 0, 0));
    // Current is asked for only after Initialization has been given the camera.
    Kestrune::Culling::KesCulling::Initialization(camera);
    Kestrune::Culling::KesCulling* culling = Kestrune::Culling::KesCulling::Current();
    Kestrune::MapManager* map = MiniMap(runtime, scene);
    // Read before the 60 warm-up frames, unlike the allocation counter, which is why the upload
    // average further down divides by the iterations plus 60.
    const uint64_t uploadsBefore = map->iconMesh->uploadCount();
    auto controller = std::make_unique<Engine::AnimatorController>("Hero");
    using P = Engine::AnimatorControllerParameterType;
    controller->parameters = {{"ForwardSpeed", P::Float}, {"InputDetected", P::Bool}};
    Engine::AnimatorControllerLayer layer;
    layer.name = "Base";
    layer.states = {{"Move", "", 1, true, {"run", 1, true, {}}, {}}};
    controller->layers = {layer};
    // The curve is the straight line from (0, 0) to (10, 10), so an input of 4 gives 4.
    controller->rootMotionSpeed = Engine::AnimationCurve::Linear(0, 0, 10, 10);
    // Compiling comes after the parameters, layers and curve have all been filled in.
    controller->Compile();
    std::vector<Kestrune::CharacterActor*> actors;
    for (int i = 0; i < 1000; ++i) {
        auto* go = Engine::GameObject::Create("Hero", &scene);
        // The crowd stands in 25 rows of 40, three units apart: i = 57 is column 17 of row 1, at
        // (51, 0, 3).
        go->transform()->SetPosition({float(i % 40) * 3, 0, float(i / 40) * 3});
        auto* actor = go->AddComponent<Kestrune::CharacterActor>();
        auto* model = Engine::GameObject::Create("Model", &scene);
        model->transform()->SetParent(go->transform(), false);
        auto* animator = model->AddComponent<Engine::Animator>();
        animator->SetController(controller.get());
        actor->SetAnimator(animator);
        culling->RegisterCulling(actor, go->transform()->position(), 1);
        actor->SetMapActor(i, true);
        actors.push_back(actor);
    }
    using Clock = std::chrono::steady_clock;
    // Stage k writes its start into slot 2k and its end into slot 2k + 1; every frame overwrites
    // the slots.
    Clock::time_point marks[8];
    auto& hooks = runtime.hooks();
    const Engine::FrameStage stages[] = {Engine::FrameStage::Simulation, Engine::FrameStage::Animation,
                                         Engine::FrameStage::Culling, Engine::FrameStage::Render};
    for (int k = 0; k < 4; ++k) {
        // The extreme order values put the two marks around the stage's other hooks. The index is
        // captured by value because the loop variable is gone by the time a hook runs, while marks
        // is shared by reference.
        hooks.Add(
            stages[k], [&marks, k] { marks[2 * k] = Clock::now(); }, -1000000);
        hooks.Add(
            stages[k], [&marks, k] { marks[2 * k + 1] = Clock::now(); }, 1000000);
    }
    double share[4] = {}, total = 0;
    int frame = 0;
    // Gives each actor a new direction once every 30 frames, staggered by index so that the
    // commands are spread out. On the first call frame is already 1, so actors 29, 59 and so on up
    // to 989 are steered, 33 in all.
    auto steer = [&] {
        const float a = float(frame++) * 0.05f;
        for (size_t i = 0; i < actors.size(); ++i)
            if ((frame + int(i)) % 30 == 0)
                actors[i]->DirectionMove({std::sin(a + float(i)), std::cos(a + float(i))}, 4);
    };
    // Sixty frames steer every actor exactly twice before anything is timed.
    for (int i = 0; i < 60; ++i) steer(), runtime.Step();
    const long before = g_allocations.load();
    for (auto _ : state) {
        steer();
        // The clock starts after steering, so the stage shares refer to the engine step alone,
        // while the benchmark's own time includes the steering.
        const auto start = Clock::now();
        runtime.Step();
        const auto end = Clock::now();
        for (int k = 0; k < 4; ++k)
            share[k] += std::chrono::duration<double>(marks[2 * k + 1] - marks[2 * k]).count();
        total += std::chrono::duration<double>(end - start).count();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
    state.counters["uploads/frame"] = benchmark::Counter(
        double(map->iconMesh->uploadCount() - uploadsBefore) / double(state.iterations() + 60));
    state.counters["share_simulation_%"] = 100 * share[0] / total;
    state.counters["share_animation_%"] = 100 * share[1] / total;
    state.counters["share_culling_%"] = 100 * share[2] / total;
    state.counters["share_render_minimap_%"] = 100 * share[3] / total;
    // What is left of the step once the four marked stages are taken away.
    state.counters["share_rest_%"] = 100 * (total - share[0] - share[1] - share[2] - share[3]) / total;
}
BENCHMARK(BM_FrameOfMovingCharacters)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Culling 100,000 instances per frame: the cull kernel dispatched over oneTBB beside a plain
// single-threaded loop of the same frustum test, and beside one pass over the instance data
// (the memory-bandwidth bound of reading every position once, on one and on all threads).
#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <random>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/compute_shader.h"
#include "kestrune/rendering/instancing/instanced_cull_kernel.h"

namespace {

using namespace Kestrune::InstancedRendering;
using Engine::Vector4;

// Times one pass over 100,000 instances in three forms: a dispatched kernel, a serial visibility
// loop and a bare sum of coordinates. One lazily built scene supplies the positions, matrix,
// camera, extents and draw distance, so the kernel and the loop are given the same inputs. Buffers
// and bindings are set up before the timing loop, which leaves only the per-frame work inside it.
// Each benchmark keeps its result observable, so the optimiser can't discard the pass.
constexpr int kInstances = 100'000;

struct Scene {
    std::vector<Vector4> positions;
    Engine::Matrix4x4 vp;
    Vector4 camera{0, 0, -800, 1};
    Vector4 extents{1, 1, 1, 0};
    float distance = 1200;
    Scene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-500, 500);
        positions.reserve(kInstances);
        for (int i = 0; i < kInstances; ++i) positions.emplace_back(u(rng), u(rng), u(rng), 1);
        // A 60-degree camera at (0, 0, -800) looking along +z (view space looks along -z).
        Engine::Matrix4x4 proj = Engine::Matrix4x4::zero;
        // t is the cotangent of half the field of view, 1 / tan(30°) = 1.7320508. With the camera
        // at z = -800, the far plane f = 1000 falls at world z = 200, so about 30% of the
        // positions, spread over -500 to 500, lie beyond it.
        const float n = 0.3f, f = 1000, t = 1.7320508f, aspect = 16.0f / 9;
        proj.m00 = t / aspect;
        proj.m11 = t;
        proj.m22 = -(f + n) / (f - n);
        proj.m23 = -2.0f * f * n / (f - n);
        proj.m32 = -1.0f;
        // The inverse is applied first, then the flip of z. The world origin goes to (0, 0, 800)
        // and then to (0, 0, -800), which m32 = -1 turns into w = 800; the other order would put
        // it behind the camera.
        const Engine::Matrix4x4 view =
            Engine::Matrix4x4::Scale({1, 1, -1}) *
            Engine::Matrix4x4::TRS({0, 0, -800}, Engine::Quaternion::identity, Engine::Vector3::one)
                .inverse();
        vp = proj * view;
    }
};

const Scene& scene() {
    static Scene s;
    return s;
}

void BM_CullKernel(benchmark::State& state) {
    RegisterInstancedCullKernel();
    const Scene& s = scene();
    Engine::ComputeShader shader({"CullMain"});
    shader.program = kInstancedCullProgram;
    Engine::ComputeBuffer positions(kInstances, 16),
        visible(kInstances, 4, Engine::ComputeBufferType::Append);
    positions.SetData(s.positions);
    shader.SetBuffer(0, "allInstanceWorldPosition", &positions);
    shader.SetBuffer(0, "visibleID", &visible);
    shader.SetFloat("cullDistance", s.distance);
    shader.SetInt("maxInstanceCount", kInstances);
    shader.SetVector("instanceBoundExtents", s.extents);
    shader.SetMatrix("_VPMatrix", s.vp);
    shader.SetVector("cameraWorldPosition", s.camera);
    // Rounds up so the last partial group is dispatched too: 100,000 / 64 = 1562.5 gives 1563
    // groups, enough for 100,032 slots. maxInstanceCount carries the real count.
    const int groups = (kInstances + 63) / 64;
    for (auto _ : state) {
        // Restarts the append count each frame, so the value reported after the loop is one
        // frame's and not a running sum.
        visible.SetCounterValue(0);
        shader.Dispatch(0, groups, 1, 1);
        benchmark::DoNotOptimize(visible.counterValue());
    }
    state.counters["visible"] = visible.counterValue();
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CullKernel)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CullPlainLoop(benchmark::State& state) {
    const Scene& s = scene();
    // Sized for the case where every instance passes, so n can't run past the end.
    std::vector<uint32_t> visible(kInstances);
    for (auto _ : state) {
        // The planes are derived inside the loop because they belong to the cost of a frame.
        const FrustumPlanes frustum(s.vp);
        uint32_t n = 0;
        for (int i = 0; i < kInstances; ++i)
            if (IsInstanceVisible(frustum, s.positions[i], s.extents, s.camera, s.distance)) visible[n++] = i;
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CullPlainLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One read of every position: the floor of any pass over the instance data.
void BM_OnePassOverInstances(benchmark::State& state) {
    const Scene& s = scene();
    const bool parallel = state.range(0) != 0;
    for (auto _ : state) {
        float sum = 0;
        if (parallel)
            sum = tbb::parallel_reduce(
                tbb::blocked_range<int>(0, kInstances), 0.0f,
                [&](const tbb::blocked_range<int>& r, float acc) {
                    for (int i = r.begin(); i < r.end(); ++i) acc += s.positions[i].x + s.positions[i].z;
                    return acc;
                },
                [](float a, float b) { return a + b; });
        else
            for (int i = 0; i < kInstances; ++i) sum += s.positions[i].x + s.positions[i].z;
        benchmark::DoNotOptimize(sum);
    }
    // Counts whole Vector4 elements although only x and z are added.
    state.SetBytesProcessed(state.iterations() * kInstances * static_cast<int64_t>(sizeof(Vector4)));
}
BENCHMARK(BM_OnePassOverInstances)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

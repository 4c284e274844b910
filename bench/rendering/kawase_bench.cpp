// One Kawase blur step of a 1280 x 720 float texture (the device's program, rows spread over
// oneTBB) beside a plain single-threaded loop of the same arithmetic and beside the memory
// bound: reading and writing the same bytes with memcpy, on one thread and on every thread.
#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/render/render_texture.h"
#include "kestrune/rendering/shaders/shader_programs.h"

namespace {

using Engine::RenderTexture;
using Engine::Vector4;

constexpr int kWidth = 1280, kHeight = 720;
// The half makes every tap land midway between texels: for x = 10 the taps are at 12.5 and 7.5, so
// all four bilinear weights are 0.25 and no read can be skipped.
constexpr float kOffset = 2.5f;

// The two periods run over the linear index, so the pattern shifts from row to row: pixel 100 gets
// 3/97 and 7/31. Blue and alpha are constant.
void Fill(RenderTexture& t) {
    auto px = t.pixels();
    for (size_t i = 0; i < px.size(); ++i) px[i] = Vector4((i % 97) / 97.0f, (i % 31) / 31.0f, 0.5f, 1);
}

// The reference: four bilinear reads with repeat wrap, straightforwardly.
Vector4 Read(const RenderTexture& t, float fx, float fy) {
    // Near the left and top edges the coordinates are negative, and a bare cast would round
    // towards zero. floor turns -2.5 into -3 with a fraction of 0.5; truncation would give -2 and
    // a weight of -0.5.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    // The remainder keeps the sign of its left operand, hence the second step: -3 becomes -3, then
    // 1277, and stays 1277, while 1281 wraps to 1.
    auto at = [&](int x, int y) {
        x = ((x % kWidth) + kWidth) % kWidth;
        y = ((y % kHeight) + kHeight) % kHeight;
        return t.row(y)[x];
    };
    const Vector4 a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    Vector4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = a[i] * (1 - tx) * (1 - ty) + b[i] * tx * (1 - ty) + c[i] * (1 - tx) * ty + d[i] * tx * ty;
    return r;
}

// Averages four diagonal taps per pixel, which makes 16 texel reads. The two textures must differ,
// because later pixels still read neighbours that would already have been overwritten.
void ReferenceKawase(const RenderTexture& src, RenderTexture& dst) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            Vector4 s;
            for (float dx : {kOffset, -kOffset})
                for (float dy : {kOffset, -kOffset}) {
                    const Vector4 v = Read(src, fx + dx, fy + dy);
                    for (int i = 0; i < 4; ++i) s[i] += v[i];
                }
            for (int i = 0; i < 4; ++i) dst.row(y)[x][i] = s[i] * 0.25f;
        }
}

// With a 16-byte Vector4 this is 1280 x 720 x 16 x 2 = 29,491,200 bytes per iteration, the same
// for all four benchmarks, so their throughputs compare directly.
void SetBytes(benchmark::State& state) {
    // Read once and written once: the bytes the memory bound moves.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight * sizeof(Vector4) *
                            2);
}

void BM_KawaseDevice(benchmark::State& state) {
    RenderTexture src(kWidth, kHeight), dst(kWidth, kHeight);
    Fill(src);
    for (auto _ : state) {
        Kestrune::Rendering::KawaseBlurPass(src, dst, kOffset);
        benchmark::DoNotOptimize(dst.pixels().data());
    }
    SetBytes(state);
}
// Wall-clock time is used because CPU time of the calling thread would miss the work done by the
// other threads.
BENCHMARK(BM_KawaseDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KawaseReferenceSingleThread(benchmark::State& state) {
    RenderTexture src(kWidth, kHeight), dst(kWidth, kHeight);
    Fill(src);
    for (auto _ : state) {
        ReferenceKawase(src, dst);
        benchmark::DoNotOptimize(dst.pixels().data());
    }
    SetBytes(state);
}
BENCHMARK(BM_KawaseReferenceSingleThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpySingleThread(benchmark::State& state) {
    RenderTexture src(kWidth, kHeight), dst(kWidth, kHeight);
    Fill(src);
    for (auto _ : state) {
        std::memcpy(dst.pixels().data(), src.pixels().data(), src.pixels().size_bytes());
        // Makes the compiler assume the copied bytes are observed, so the memcpy cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_MemcpySingleThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyAllThreads(benchmark::State& state) {
    RenderTexture src(kWidth, kHeight), dst(kWidth, kHeight);
    Fill(src);
    for (auto _ : state) {
        // The tasks get disjoint row ranges and each writes only its own rows, so no locking is
        // needed.
        tbb::parallel_for(tbb::blocked_range<int>(0, kHeight), [&](const tbb::blocked_range<int>& rows) {
            for (int y = rows.begin(); y != rows.end(); ++y)
                std::memcpy(dst.row(y), src.row(y), kWidth * sizeof(Vector4));
        });
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_MemcpyAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

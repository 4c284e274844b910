// Chunk-stream decoding against bare LZ4_decompress_safe over the same blocks.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include "kestrune/core/compress/kes_compress.h"
#include "tests/core/compress/chunk_builder.h"

namespace {

// Times KesCompress::Decompress on a whole chunk stream and a plain LZ4 loop on separately built
// blocks of the same 16 MiB sample, cut at the same chunk size. One fixture per chunk size holds
// both forms and is built on first use, ahead of the timed loop. Both sides report plain bytes, so
// their rates compare directly.
constexpr size_t kPlainSize = 16 << 20;

struct Fixture {
    KesTest::Bytes plain;
    KesTest::Bytes stream;
    std::vector<KesTest::Bytes> blocks;
    std::vector<int> sizes;

    explicit Fixture(size_t chunkSize) : plain(KesTest::SampleBytes(kPlainSize, 11)) {
        stream = KesTest::MakeStream(plain, chunkSize);
        // The last block takes the remainder: chunks of 10240 bytes give 1638 full blocks and a
        // final one of 4096.
        for (size_t at = 0; at < plain.size(); at += chunkSize) {
            const size_t n = std::min(chunkSize, plain.size() - at);
            blocks.push_back(KesTest::Lz4Block(KesTest::Bytes(plain.begin() + at, plain.begin() + at + n)));
            sizes.push_back(static_cast<int>(n));
        }
    }
};

const Fixture& FixtureFor(size_t chunkSize) {
    static std::map<size_t, Fixture> fixtures;
    // The first argument is the map key and the second goes to the Fixture constructor, which runs
    // only for a new key.
    return fixtures.try_emplace(chunkSize, chunkSize).first->second;
}

void BM_KesCompressDecompress(benchmark::State& state) {
    const Fixture& f = FixtureFor(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto out = Kestrune::Compression::KesCompress::Decompress(f.stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}

void BM_Lz4DecompressSafeBaseline(benchmark::State& state) {
    const Fixture& f = FixtureFor(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        KesTest::Bytes out(kPlainSize);  // one output allocation per call, like Decompress
        size_t at = 0;
        for (size_t i = 0; i < f.blocks.size(); ++i) {
            // The output capacity is the block's exact plain length, so the blocks land back to
            // back as at advances by n.
            const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(f.blocks[i].data()),
                                              reinterpret_cast<char*>(out.data() + at),
                                              static_cast<int>(f.blocks[i].size()), f.sizes[i]);
            at += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}

BENCHMARK(BM_KesCompressDecompress)->Arg(10240)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4DecompressSafeBaseline)
    ->Arg(10240)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

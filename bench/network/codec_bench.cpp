// Frames encoded and decoded per second, with heap allocations per frame once warm, beside a
// plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "kestrune/network/tidewire/codecs.h"

namespace {

// Encodes and decodes one message frame over and over, with memcpy of an equally long payload as
// the floor. The writer hands the encoder a fixed buffer that is rewound rather than reallocated,
// so the allocations counted per frame are not its own. Its storage never grows: a frame may
// exceed the payload by at most 16 bytes, and Reset must come before each new frame. The size hint
// is ignored, and the whole remaining space is returned.
class ReusedWriter final : public Kestrune::Network::Async::IBufferWriter {
public:
    explicit ReusedWriter(std::size_t capacity) : storage_(capacity + 16) {}
    std::span<std::uint8_t> GetSpan(std::size_t) override { return std::span(storage_).subspan(used_); }
    void Advance(std::size_t n) override { used_ += n; }
    void Reset() { used_ = 0; }
    // A view into the writer's storage, valid while the writer lives; the next frame written
    // overwrites what it shows.
    std::span<const std::uint8_t> Bytes() const { return {storage_.data(), used_}; }

private:
    std::vector<std::uint8_t> storage_;
    std::size_t used_ = 0;
};

void BM_Encode(benchmark::State& state) {
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    Tidewire::Protocol::TdwMessage message(Tidewire::Protocol::EFrameType::MessageOne, payload);
    ReusedWriter out(payload.size());
    // Sixteen untimed frames let first-use allocations happen before the counter is read.
    for (int i = 0; i < 16; ++i) {
        out.Reset();
        Tidewire::Protocol::TdwMessageEncoder::Encode(out, message);
    }
    long before = g_allocations.load();
    for (auto _ : state) {
        // Without the rewind, frames would pile up behind each other until the buffer ran out.
        out.Reset();
        Tidewire::Protocol::TdwMessageEncoder::Encode(out, message);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    // Counts the payload without the framing, as the other two benchmarks do, so the byte rates
    // share one basis.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Decode(benchmark::State& state) {
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    Tidewire::Protocol::TdwMessage message(Tidewire::Protocol::EFrameType::MessageOne, payload);
    ReusedWriter out(payload.size());
    Tidewire::Protocol::TdwMessageEncoder::Encode(out, message);
    // Points into out, which therefore must not be reset or written again while the decoding loops
    // run.
    auto frame = out.Bytes();
    for (int i = 0; i < 16; ++i) {
        Kestrune::Network::Async::ByteSequence buffer(frame);
        Tidewire::Protocol::TdwMessage decoded;
        Tidewire::Protocol::TdwMessageDecoder::Decode(buffer, decoded);
    }
    long before = g_allocations.load();
    for (auto _ : state) {
        // A new sequence over the same bytes makes each decode start at the beginning of the
        // frame.
        Kestrune::Network::Async::ByteSequence buffer(frame);
        // A new message per pass, so storage that decoding allocates for it is counted in each
        // frame and not carried over from the last.
        Tidewire::Protocol::TdwMessage decoded;
        Tidewire::Protocol::TdwMessageDecoder::Decode(buffer, decoded);
        benchmark::DoNotOptimize(decoded.rawdata.data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_BaselineMemcpy(benchmark::State& state) {
    // Source and destination are allocated once, so the loop times the copy alone.
    std::vector<std::uint8_t> src(static_cast<std::size_t>(state.range(0)), 0x5A), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Encode)->Arg(32)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_Decode)->Arg(32)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_BaselineMemcpy)->Arg(32)->Arg(1024)->Arg(64 * 1024);
BENCHMARK_MAIN();

#pragma once
// Helpers for codec tests: encode to bytes, and decode from bytes split into segments.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "kestrune/network/async/buffer_writer.h"
#include "kestrune/network/async/byte_sequence.h"

namespace Tidewire::Tests {

using Bytes = std::vector<std::uint8_t>;

class VectorWriter final : public Kestrune::Network::Async::IBufferWriter {
public:
    std::span<std::uint8_t> GetSpan(std::size_t sizeHint) override {
        scratch_.resize(std::max<std::size_t>(sizeHint, 1));
        return scratch_;
    }
    void Advance(std::size_t count) override { bytes.insert(bytes.end(), scratch_.begin(), scratch_.begin() + static_cast<long>(count)); }
    Bytes bytes;

private:
    Bytes scratch_;
};

// An output that gives at most `chunk` bytes per span.
class ChunkWriter final : public Kestrune::Network::Async::IBufferWriter {
public:
    explicit ChunkWriter(std::size_t chunk) : scratch_(chunk) {}
    std::span<std::uint8_t> GetSpan(std::size_t) override { return scratch_; }
    void Advance(std::size_t count) override { bytes.insert(bytes.end(), scratch_.begin(), scratch_.begin() + static_cast<long>(count)); }
    Bytes bytes;

private:
    Bytes scratch_;
};

// `bytes` cut at `cuts` (ascending offsets) into segments.
struct Segmented {
    Segmented(const Bytes& bytes, const std::vector<std::size_t>& cuts) {
        std::size_t start = 0;
        for (auto cut : cuts) {
            spans.emplace_back(bytes.data() + start, cut - start);
            start = cut;
        }
        spans.emplace_back(bytes.data() + start, bytes.size() - start);
    }
    Kestrune::Network::Async::ByteSequence Sequence() const { return {spans.data(), spans.size()}; }
    std::vector<Kestrune::Network::Async::ByteSpan> spans;
};

}  // namespace Tidewire::Tests

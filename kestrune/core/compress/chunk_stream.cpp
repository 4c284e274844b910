#include "kestrune/core/compress/chunk_stream.h"

#include <lz4.h>

#include <cstring>
#include <limits>

#include "kestrune/core/compress/kes_compress.h"

namespace Kestrune::Compression {
namespace {

constexpr const char* kEndOfStream = "Unexpected end of stream";
constexpr const char* kMultiplePasses = "Chunks with multiple passes are not supported.";
constexpr const char* kInvalidLength = "Invalid chunk length";
constexpr const char* kCorruptBlock = "LZ4 block is corrupt or does not match its length";
constexpr uint64_t kMaxLz4Ratio = 255;  // an LZ4 block never expands by more than this

class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> input) : input_(input) {}

    bool AtEnd() const { return pos_ == input_.size(); }
    size_t Remaining() const { return input_.size() - pos_; }

    // Up to ten 7-bit groups, least significant first; the tenth byte ends the number.
    uint64_t ReadVarint() {
        uint64_t value = 0;
        for (int i = 0; i < 10; ++i) {
            if (AtEnd()) throw DecompressError(kEndOfStream);
            const uint8_t byte = input_[pos_++];
            value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) break;
        }
        return value;
    }

    // A chunk length: a non-negative 32-bit signed count.
    uint32_t ReadLength() {
        const uint64_t value = ReadVarint();
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            throw DecompressError(kInvalidLength);
        }
        return static_cast<uint32_t>(value);
    }

    const uint8_t* Take(size_t count) {
        if (count > Remaining()) throw DecompressError(kEndOfStream);
        const uint8_t* p = input_.data() + pos_;
        pos_ += count;
        return p;
    }

private:
    std::span<const uint8_t> input_;
    size_t pos_ = 0;
};

struct ChunkHeader {
    uint64_t flags = 0;
    uint32_t originalLength = 0;
    uint32_t compressedLength = 0;
    const uint8_t* payload = nullptr;
    bool compressed() const { return (flags & kChunkFlagCompressed) != 0; }
};

ChunkHeader ReadChunk(Cursor& cursor) {
    ChunkHeader chunk;
    chunk.flags = cursor.ReadVarint();
    chunk.originalLength = cursor.ReadLength();
    chunk.compressedLength = chunk.compressed() ? cursor.ReadLength() : chunk.originalLength;
    if (chunk.compressedLength > chunk.originalLength) throw DecompressError(kEndOfStream);
    chunk.payload = cursor.Take(chunk.compressedLength);
    return chunk;
}

bool PlausibleLength(const ChunkHeader& chunk) {
    return chunk.originalLength <= static_cast<uint64_t>(chunk.compressedLength) * kMaxLz4Ratio;
}

// Sum of the plain lengths of the leading well-formed headers, to size the output once.
size_t ExpectedPlainLength(std::span<const uint8_t> input) {
    Cursor cursor(input);
    size_t total = 0;
    try {
        while (!cursor.AtEnd()) {
            const ChunkHeader chunk = ReadChunk(cursor);
            if (chunk.compressed() && !PlausibleLength(chunk)) break;
            total += chunk.originalLength;
        }
    } catch (const DecompressError&) {
        // the decoding pass reports it
    }
    return total;
}

}  // namespace

void DecodeChunkStream(std::span<const uint8_t> input, std::vector<uint8_t>& out) {
    out.reserve(out.size() + ExpectedPlainLength(input));
    Cursor cursor(input);
    while (!cursor.AtEnd()) {
        const ChunkHeader chunk = ReadChunk(cursor);
        if (chunk.originalLength == 0) continue;

        if (!chunk.compressed()) {
            out.insert(out.end(), chunk.payload, chunk.payload + chunk.originalLength);
            continue;
        }
        if (chunk.flags >= kChunkFlagPassesFirst) throw DecompressError(kMultiplePasses);
        if (!PlausibleLength(chunk)) throw DecompressError(kCorruptBlock);  // before allocating
        const size_t start = out.size();
        out.resize(start + chunk.originalLength);
        const int decoded = LZ4_decompress_safe(
            reinterpret_cast<const char*>(chunk.payload), reinterpret_cast<char*>(out.data() + start),
            static_cast<int>(chunk.compressedLength), static_cast<int>(chunk.originalLength));
        if (decoded != static_cast<int>(chunk.originalLength)) {
            out.resize(start);
            throw DecompressError(kCorruptBlock);
        }
    }
}

}  // namespace Kestrune::Compression

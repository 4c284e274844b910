/*
 * Decodes a stream of chunks by appending each chunk's plain bytes to the caller's vector. A
 * Cursor moves through the input once; ReadChunk takes a header and its payload from it, and
 * DecodeChunkStream then copies a raw payload or unpacks an LZ4 block. Before an LZ4 block is
 * unpacked, Lz4PlainLength adds up what its sequences describe, so a false length in the header
 * cannot force a large allocation. Chunks decoded before a failure stay in the vector.
 */
#include "kestrune/core/compress/chunk_stream.h"

#include <lz4.h>

#include <limits>
#include <new>
#include <optional>

#include "kestrune/core/compress/kes_compress.h"

namespace Kestrune::Compression {
namespace {

constexpr const char* kEndOfStream = "Unexpected end of stream";
constexpr const char* kMultiplePasses = "Chunks with multiple passes are not supported.";
constexpr const char* kInvalidLength = "Invalid chunk length";
constexpr const char* kCorruptBlock = "LZ4 block is corrupt or does not match its length";
constexpr const char* kOutOfMemory = "Not enough memory for the plain content";

class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> input) : input_(input) {}

    bool AtEnd() const { return pos_ == input_.size(); }
    size_t Remaining() const { return input_.size() - pos_; }

    // Up to ten 7-bit groups, least significant first; the tenth byte ends the number.
    uint64_t ReadVarint() {
        // For example, the bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. At the tenth byte
        // the shift is 63, so only its lowest bit still fits.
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
        // This upper bound also lets the lengths be cast to the int that LZ4 expects without
        // changing value.
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            throw DecompressError(kInvalidLength);
        }
        return static_cast<uint32_t>(value);
    }

    const uint8_t* Take(size_t count) {
        // Comparing with what remains, instead of adding count to the position, cannot overflow.
        // The returned pointer refers to the caller's input and is valid only as long as that is.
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
    // A raw chunk carries no second length, since its payload is the plain content itself.
    chunk.compressedLength = chunk.compressed() ? cursor.ReadLength() : chunk.originalLength;
    if (chunk.compressedLength > chunk.originalLength) throw DecompressError(kEndOfStream);
    chunk.payload = cursor.Take(chunk.compressedLength);
    return chunk;
}

// Walks the sequences of an LZ4 block without writing anything and returns the plain length they
// describe, or none when a length runs past the block's end or the total passes `limit`.
std::optional<uint64_t> Lz4PlainLength(const uint8_t* p, size_t n, uint64_t limit) {
    const uint8_t* const end = p + n;
    uint64_t total = 0;
    auto extend = [&](uint64_t& length) {
        // A nibble of 15 means more length bytes follow, up to and including the first that is not
        // 255: 15, then 255 and 3, makes 273. A smaller nibble is already the full length.
        if (length != 15) return true;
        for (;;) {
            if (p == end) return false;
            const uint8_t byte = *p++;
            length += byte;
            if (length > limit) return false;
            if (byte != 255) return true;
        }
    };
    while (p != end) {
        const uint8_t token = *p++;
        uint64_t literals = token >> 4;
        if (!extend(literals) || literals > static_cast<uint64_t>(end - p)) return std::nullopt;
        p += literals;
        total += literals;
        if (p == end) break;  // the last sequence holds literals only
        if (end - p < 2) return std::nullopt;
        p += 2;  // match offset
        uint64_t match = token & 0x0F;
        if (!extend(match)) return std::nullopt;
        // LZ4 stores a match length less its minimum of 4. Token 0x14 thus means one literal and a
        // match of 4 + 4 = 8 bytes, adding 9 to the total.
        total += match + 4;
        if (total > limit) return std::nullopt;
    }
    return total;
}

}  // namespace

void DecodeChunkStream(std::span<const uint8_t> input, std::vector<uint8_t>& out) {
    Cursor cursor(input);
    try {
        while (!cursor.AtEnd()) {
            const ChunkHeader chunk = ReadChunk(cursor);
            if (chunk.compressed() && chunk.flags >= kChunkFlagPassesFirst)
                throw DecompressError(kMultiplePasses);
            // The header and payload have already been consumed, so skipping an empty chunk still
            // moves the stream forward.
            if (chunk.originalLength == 0) continue;

            if (!chunk.compressed()) {
                out.insert(out.end(), chunk.payload, chunk.payload + chunk.originalLength);
                continue;
            }
            // The output grows only by what the block's own sequences hold.
            if (Lz4PlainLength(chunk.payload, chunk.compressedLength, chunk.originalLength) !=
                chunk.originalLength)
                throw DecompressError(kCorruptBlock);
            // The old end is kept as an index because resize may move the buffer; it also serves
            // to cut the vector back if decoding fails.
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
    } catch (const std::bad_alloc&) {
        throw DecompressError(kOutOfMemory);
    }
}

}  // namespace Kestrune::Compression

/*
 * Encodes plain bytes the way the chunk decoder reads them: varint flags, varint plain length,
 * then for a compressed chunk (flag bit 0) a varint block length, then the payload. MakeStream
 * cuts the input, PutChunk picks the chunk kind for each piece, and the header numbers go through
 * PutVarint.
 */
#pragma once
// Builds LZ4 chunk streams for tests, compressing with liblz4.
#include <lz4.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace KesTest {

using Bytes = std::vector<uint8_t>;

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 gives 0xAC, 0x02.
inline void PutVarint(Bytes& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

inline void PutStored(Bytes& out, const Bytes& plain, uint64_t flags = 0) {
    PutVarint(out, flags);
    PutVarint(out, plain.size());
    out.insert(out.end(), plain.begin(), plain.end());
}

inline Bytes Lz4Block(const Bytes& plain) {
    // The bound leaves LZ4 room for the worst case; the buffer is cut to the n bytes used
    // afterwards.
    Bytes block(LZ4_compressBound(static_cast<int>(plain.size())));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()),
                                       reinterpret_cast<char*>(block.data()), static_cast<int>(plain.size()),
                                       static_cast<int>(block.size()));
    if (n <= 0) throw std::runtime_error("LZ4 compression failed");
    block.resize(static_cast<size_t>(n));
    return block;
}

// A compressed chunk when the block is smaller than plain, else a stored chunk.
inline void PutChunk(Bytes& out, const Bytes& plain) {
    const Bytes block = Lz4Block(plain);
    // Empty input is stored too, as its LZ4 block still takes one byte.
    if (block.size() >= plain.size()) return PutStored(out, plain);
    PutVarint(out, 1);
    PutVarint(out, plain.size());
    PutVarint(out, block.size());
    out.insert(out.end(), block.begin(), block.end());
}

// Compressible text-like bytes.
inline Bytes SampleBytes(size_t size, uint32_t seed) {
    Bytes bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The index stays within the 40 characters of the text; dividing by 1 to 7 favours its
        // first letters, which makes repeats likely.
        bytes[i] =
            static_cast<uint8_t>("the quick brown fox jumps over lazy dogs"[(x >> 16) % 40 / ((i % 7) + 1)]);
    }
    return bytes;
}

// Splits plain into chunks of chunkSize and encodes each.
inline Bytes MakeStream(const Bytes& plain, size_t chunkSize) {
    Bytes stream;
    // chunkSize must be above zero or the loop does not end.
    for (size_t at = 0; at < plain.size(); at += chunkSize) {
        const size_t n = std::min(chunkSize, plain.size() - at);
        PutChunk(stream, Bytes(plain.begin() + at, plain.begin() + at + n));
    }
    return stream;
}

}  // namespace KesTest

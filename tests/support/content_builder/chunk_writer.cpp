/*
 * Cuts the input into blocks, compresses each on its own and appends it with its header to one
 * stream. Empty input gives an empty stream.
 */
#include "tests/support/content_builder/chunk_writer.h"

#include <lz4.h>

#include <algorithm>
#include <stdexcept>

namespace Kestrune::Tests {
namespace {

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02.
void PutVarint(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

}  // namespace

std::vector<uint8_t> EncodeChunkStream(std::span<const uint8_t> plain) {
    std::vector<uint8_t> out;
    // At the bound for a full chunk the output always fits, so lack of room cannot cause a failure
    // below.
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(kChunkPlainSize))));
    for (size_t pos = 0; pos < plain.size(); pos += kChunkPlainSize) {
        const size_t n = std::min(kChunkPlainSize, plain.size() - pos);
        const char* src = reinterpret_cast<const char*>(plain.data() + pos);
        const int packed = LZ4_compress_default(src, block.data(), static_cast<int>(n), static_cast<int>(block.size()));
        if (packed <= 0) throw std::runtime_error("LZ4 compression failed");
        // A chunk of equal size is stored plain too, since compression would gain nothing.
        if (static_cast<size_t>(packed) < n) {
            PutVarint(out, 1);
            PutVarint(out, n);
            PutVarint(out, static_cast<uint64_t>(packed));
            out.insert(out.end(), block.begin(), block.begin() + packed);
        } else {
            PutVarint(out, 0);
            PutVarint(out, n);
            out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(pos),
                       plain.begin() + static_cast<std::ptrdiff_t>(pos + n));
        }
    }
    return out;
}

}  // namespace Kestrune::Tests

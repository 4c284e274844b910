#pragma once
// Decoder of the LZ4 chunk stream format: a sequence of chunks, each a varint header
// (flags, originalLength, compressedLength when compressed) followed by its payload.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Kestrune::Compression {

inline constexpr uint64_t kChunkFlagCompressed = 1;
inline constexpr uint64_t kChunkFlagPassesFirst = 4;  // flags from here on have extra passes

// Appends the plain content of the whole stream to out. Throws DecompressError.
void DecodeChunkStream(std::span<const uint8_t> input, std::vector<uint8_t>& out);

}  // namespace Kestrune::Compression

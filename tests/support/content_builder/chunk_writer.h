#pragma once
// Writes the LZ4 chunk stream that KesCompress decodes: per chunk a varint flags value, the plain
// length and, for a compressed chunk, the compressed length, then the payload.
#include <cstdint>
#include <span>
#include <vector>

namespace Kestrune::Tests {

inline constexpr size_t kChunkPlainSize = 1 << 20;

// Chunks of at most kChunkPlainSize plain bytes; a chunk that LZ4 cannot shrink is stored plain.
std::vector<uint8_t> EncodeChunkStream(std::span<const uint8_t> plain);

}  // namespace Kestrune::Tests

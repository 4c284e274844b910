/*
 * Adapts LZ4's block functions to Detour's compressor interface, translating their signed results
 * into a dtStatus plus a size. The size is written on success alone, so callers must test the
 * status first.
 */
#include "kestrune/characters/navmesh_file/lz4_tile_compressor.h"

#include <lz4.h>

namespace Kestrune::Navigation {

int Lz4TileCompressor::maxCompressedSize(const int bufferSize) {
    // The worst case for data that does not shrink; an output buffer of this size cannot be too
    // small.
    return LZ4_compressBound(bufferSize);
}

dtStatus Lz4TileCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                     unsigned char* compressed, const int maxCompressedSize,
                                     int* compressedSize) {
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(buffer),
                                       reinterpret_cast<char*>(compressed), bufferSize, maxCompressedSize);
    // LZ4 returns 0 when the result does not fit the output buffer.
    if (n <= 0) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *compressedSize = n;
    return DT_SUCCESS;
}

dtStatus Lz4TileCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                       unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize <= 0 || maxBufferSize < 0) return DT_FAILURE | DT_INVALID_PARAM;
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed),
                                      reinterpret_cast<char*>(buffer), compressedSize, maxBufferSize);
    // A negative result means malformed input or too small a buffer; 0 is a valid, empty result.
    if (n < 0) return DT_FAILURE | DT_INVALID_PARAM;
    *bufferSize = n;
    return DT_SUCCESS;
}

}  // namespace Kestrune::Navigation

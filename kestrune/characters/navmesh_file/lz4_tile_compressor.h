/*
 * Gives Detour a compressor without state: a call works on nothing but the buffers it is handed,
 * so one object can serve many layers. Callers keep the sizes, since a raw LZ4 block does not
 * record them.
 */
#pragma once
// The tile cache's compressor: LZ4 blocks.
#include <DetourTileCacheBuilder.h>

namespace Kestrune::Navigation {

class Lz4TileCompressor final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

}  // namespace Kestrune::Navigation

// Feeds arbitrary bytes to the chunk-stream decoder: it must decode or throw DecompressError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kestrune/core/compress/kes_compress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto plain = Kestrune::Compression::KesCompress::Decompress({data, size});
        if (size == 0 && !plain.empty()) std::abort();
    } catch (const Kestrune::Compression::DecompressError&) {
    }
    return 0;
}

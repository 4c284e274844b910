#pragma once
// Decompression of LZ4 chunk streams (packages and patch files).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune::Compression {

// A stream that cannot be decoded, a plain content that does not fit in memory, or a file that
// cannot be read or written.
class DecompressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KesCompress {
public:
    KesCompress() = delete;

    // The plain content of a whole chunk stream.
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> data);

    // Decodes the file at inputPath and replaces outputPath with the plain content. The output is
    // written to a temporary file beside it and renamed over it, so the same path may be given twice
    // and a failure leaves both files as they were.
    static void Decompress(const std::string& inputPath, const std::string& outputPath);
};

}  // namespace Kestrune::Compression

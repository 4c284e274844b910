#pragma once
// Checks a downloaded file against what its list promises before it is used.
#include <cstdint>
#include <optional>
#include <string>

namespace Kestrune::Resource {

// Length of a regular file; none when it does not exist.
std::optional<int64_t> FileLength(const std::string& path);
// The CRC-32 of a whole file as unsigned decimal text, read in chunks. Throws std::runtime_error.
std::string FileCrcText(const std::string& path);
// The MD5 of a whole file as 32 upper-case hexadecimal digits. Throws std::runtime_error.
std::string FileMD5(const std::string& path);
// The CRC-32 of a download taken from its chunks as they reach the file: known while the chunks
// came in order from offset 0 (a chunk at 0 starts over), so the file need not be read again.
class StreamCrc {
public:
    void Add(int64_t offset, const uint8_t* data, size_t size);
    // The digest of the first `length` bytes when exactly those were seen.
    std::optional<uint32_t> Digest(int64_t length) const;

private:
    uint32_t v_ = 0xFFFFFFFFu;
    int64_t next_ = -1;  // -1: not known
};

// Throws std::runtime_error naming the mismatch when the file's size differs from `size`
// (unless `size` is negative) or its digest from `digest`. A bundle's digest is computed from
// `stream` when that saw the whole file, otherwise read from the file.
void VerifyBundleFile(const std::string& path, int64_t size, const std::string& crcText,
                      const StreamCrc* stream = nullptr);
void VerifyBinaryFile(const std::string& path, int64_t size, const std::string& md5);

}  // namespace Kestrune::Resource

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
// Throws std::runtime_error naming the mismatch when the file's size differs from `size`
// (unless `size` is negative) or its digest from `digest`.
void VerifyBundleFile(const std::string& path, int64_t size, const std::string& crcText);
void VerifyBinaryFile(const std::string& path, int64_t size, const std::string& md5);

}  // namespace Kestrune::Resource

#pragma once
// The disk-space rule of the download prompt and its size text.
#include <cstdint>
#include <string>

namespace Kestrune::Resource {

constexpr int32_t SizeOfMB = 1048576;
constexpr int64_t kDownloadMarginMB = 512;

// The size rounded up to whole megabytes plus the 512-megabyte margin.
int64_t NeededMegabytes(int64_t size);
inline bool EnoughSpace(int64_t freeMegabytes, int64_t size) { return freeMegabytes >= NeededMegabytes(size); }
// "{0:0.00} MB" of the size in megabytes (single precision).
std::string DownloadSizeText(int64_t size);

}  // namespace Kestrune::Resource

#pragma once
// CRC-32 (IEEE 802.3, reflected, the checksum of zlib and PNG).
#include <cstdint>
#include <span>

namespace Kestrune::Navigation {

uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace Kestrune::Navigation

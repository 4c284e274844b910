#pragma once
// CRC-32 (reflected polynomial 0xEDB88320, as in zlib and IEEE 802.3).
#include <cstdint>
#include <span>

namespace Kestrune::Event {

class CRC {
public:
    CRC() = delete;

    // The CRC-32 of buffer continued from crc; a crc of 0 starts a new checksum.
    static uint32_t GetCrc32(uint32_t crc, std::span<const uint8_t> buffer);
};

}  // namespace Kestrune::Event

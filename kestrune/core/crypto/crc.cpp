/*
 * Computes CRC-32 one byte at a time with a table built at compile time.
 */
#include "kestrune/core/crypto/crc.h"

#include <array>

namespace Kestrune::Event {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t CRC::GetCrc32(uint32_t crc, std::span<const uint8_t> buffer) {
    // This inversion undoes the final one of an earlier call, so a result can be passed back in to
    // continue.
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (const uint8_t b : buffer) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace Kestrune::Event

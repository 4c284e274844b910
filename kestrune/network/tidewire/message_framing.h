#pragma once
// The variable-length payload-length prefix: 7 bits per byte, least significant group first,
// bit 7 set on every byte but the last, at most 4 bytes (a fourth byte always ends it).
#include <cstddef>
#include <cstdint>
#include <span>

#include "kestrune/network/async/buffer_writer.h"
#include "kestrune/network/async/byte_sequence.h"

namespace Tidewire::Internal {

struct MessageFraming {
    static constexpr std::uint32_t MaxEncodableLength = (1u << 28) - 1;

    // Reads a prefix at the start of `buffer`; on true `payload` holds the payload bytes and
    // `readLen` the prefix size plus the payload length. `buffer` is not advanced.
    static bool TryDecodeMessage(const Kestrune::Network::Async::ByteSequence& buffer,
                                 Kestrune::Network::Async::ByteSequence& payload, std::size_t& readLen);
    // Reads only the prefix: the length and its size in bytes; false when incomplete.
    static bool TryReadLength(const Kestrune::Network::Async::ByteSequence& buffer, std::uint32_t& length,
                              std::size_t& prefixSize);
    // Writes the prefix into `destination`; returns the bytes used. Lengths of 2^28 or more throw
    // ArgumentOutOfRangeError.
    static std::size_t WriteLengthPrefix(std::span<std::uint8_t, 4> destination, std::uint32_t length);
    static void WriteLengthPrefix(Kestrune::Network::Async::IBufferWriter& output, std::uint32_t length);
};

struct ProtocolUtils {
    // The byte at `index`; throws ArgumentOutOfRangeError "GetByte index out of range: " + the
    // index left after the walked segments' lengths were taken off.
    static std::uint8_t GetByte(const Kestrune::Network::Async::ByteSequence& sequence, std::size_t index);
};

}  // namespace Tidewire::Internal

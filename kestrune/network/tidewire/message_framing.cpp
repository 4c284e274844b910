/*
 * Reads and writes the length prefix that precedes each payload, and fetches single bytes from
 * segmented input. TryDecodeMessage builds on TryReadLength and returns true only when prefix and
 * payload have both arrived in full.
 */
#include "kestrune/network/tidewire/message_framing.h"

#include <array>
#include <string>

#include "kestrune/network/async/errors.h"

namespace Tidewire::Internal {

using Kestrune::Network::Async::ByteSequence;
using Kestrune::Network::Async::ByteSpan;

bool MessageFraming::TryReadLength(const ByteSequence& buffer, std::uint32_t& length, std::size_t& prefixSize) {
    length = 0;
    prefixSize = 0;
    if (buffer.Empty()) return false;
    // Copying up to four bytes out lets the loop ignore segment borders inside the prefix.
    std::array<std::uint8_t, 4> window{};
    std::size_t windowSize = buffer.CopyTo(window);
    std::size_t i = 0;
    std::uint8_t b = 0;
    for (;;) {
        b = window[i];
        // Bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        ++i;
        if ((b & 0x80) == 0 || i >= windowSize) break;
    }
    // The input ran out while bit 7 still announced another byte. With i at 4 the prefix is
    // accepted whatever that bit says.
    if (i < 4 && (b & 0x80) != 0) return false;
    prefixSize = i;
    return true;
}

bool MessageFraming::TryDecodeMessage(const ByteSequence& buffer, ByteSequence& payload, std::size_t& readLen) {
    payload = ByteSequence();
    readLen = 0;
    std::uint32_t length;
    std::size_t prefix;
    if (!TryReadLength(buffer, length, prefix)) return false;
    // The prefix was read from this buffer, so the subtraction cannot wrap around.
    if (buffer.Length() - prefix < length) return false;
    payload = buffer.Slice(prefix, length);
    readLen = prefix + length;
    return true;
}

std::size_t MessageFraming::WriteLengthPrefix(std::span<std::uint8_t, 4> destination, std::uint32_t length) {
    std::uint32_t remaining = length;
    for (std::size_t i = 0;; ++i) {
        // Reached when four 7-bit groups were not enough; destination has been overwritten by
        // then.
        if (i >= destination.size())
            throw Kestrune::Network::ArgumentOutOfRangeError("Index was outside the bounds of the array.");
        // For 300 the first byte is 44 with bit 7 set, AC, and the remaining 2 ends the prefix as
        // 02.
        destination[i] = static_cast<std::uint8_t>(remaining & 0x7F);
        if (remaining < 128) return i + 1;
        destination[i] |= 0x80;
        remaining >>= 7;
    }
}

void MessageFraming::WriteLengthPrefix(Kestrune::Network::Async::IBufferWriter& output, std::uint32_t length) {
    std::array<std::uint8_t, 4> scratch;
    // Encoding into scratch first means a length that is too large throws before output is
    // touched.
    std::size_t used = WriteLengthPrefix(std::span<std::uint8_t, 4>(scratch), length);
    output.Write(std::span<const std::uint8_t>(scratch.data(), used));
}

std::uint8_t ProtocolUtils::GetByte(const ByteSequence& sequence, std::size_t index) {
    std::size_t left = index;
    bool found = false;
    std::uint8_t value = 0;
    sequence.ForEachSegment([&](ByteSpan span) {
        // The walk is not stopped early, so later segments are skipped here. With segments of 3
        // and 5 bytes, index 4 leaves 1 and picks the second byte of the second segment.
        if (found) return;
        if (left < span.size()) {
            value = span[left];
            found = true;
        } else {
            left -= span.size();
        }
    });
    if (!found) throw Kestrune::Network::ArgumentOutOfRangeError("GetByte index out of range: " + std::to_string(left));
    return value;
}

}  // namespace Tidewire::Internal

#pragma once
// The text encodings of the byte buffer. Text on the C++ side is UTF-8; `Utf16Length` counts
// its characters as UTF-16 code units.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrune::Network {

enum class TextEncoding { ASCII, UTF8, Unicode /* UTF-16 little-endian */, BigEndianUnicode };

namespace TextCodec {
// UTF-8 to UTF-16; invalid sequences become U+FFFD.
void Utf8ToUtf16(std::string_view text, std::u16string& out);
void Utf16ToUtf8(std::u16string_view text, std::string& out);
// Encodes into `out` (cleared first); returns the byte count.
std::size_t Encode(TextEncoding encoding, std::u16string_view text, std::vector<std::uint8_t>& out);
// Decodes `bytes` into `out` (cleared first); invalid input becomes the encoding's replacement
// character ('?' for ASCII, U+FFFD otherwise).
void Decode(TextEncoding encoding, const std::uint8_t* bytes, std::size_t size, std::u16string& out);
}  // namespace TextCodec

}  // namespace Kestrune::Network

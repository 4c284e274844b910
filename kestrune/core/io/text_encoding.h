#pragma once
// Text encodings of the script string forms: UTF-16 little-endian, ASCII, UTF-8 and ICU code pages.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct UConverter;

namespace Kestrune::IO {

class TextEncoding {
public:
    static TextEncoding Utf16LE();
    static TextEncoding Ascii();
    static TextEncoding Utf8();
    // By name: "utf-16"/"unicode" (little-endian, no byte-order mark), "ascii", "utf-8", or any ICU
    // converter name ("big5", "gbk", ...). Throws std::invalid_argument for an unknown name.
    static TextEncoding Get(std::string_view name);

    // Encodes `text` into `out` and returns the byte count it needs; the bytes are complete only when
    // that count is at most out.size(). UTF-16LE, ASCII and UTF-8 need at most 4 bytes per unit.
    size_t Encode(std::u16string_view text, std::span<uint8_t> out) const;
    // Decodes `bytes` into `out` and returns the unit count needed, with the same rule. Malformed input
    // becomes U+FFFD (ASCII: bytes from 0x80 become '?').
    size_t Decode(std::span<const uint8_t> bytes, std::span<char16_t> out) const;

    const std::string& Name() const { return name_; }

private:
    enum class Kind { Utf16LE, Ascii, Utf8, Icu };
    TextEncoding(Kind kind, std::string name, std::shared_ptr<UConverter> converter = nullptr);

    Kind kind_;
    std::string name_;
    std::shared_ptr<UConverter> converter_;
};

// Script strings are UTF-8; malformed sequences become U+FFFD.
void Utf8ToUtf16(std::string_view text, std::u16string& out);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace Kestrune::IO

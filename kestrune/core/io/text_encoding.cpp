/*
 * Converts text between UTF-16 units and bytes, in three built-in encodings or through an ICU
 * converter. Get maps a name to a kind, and Encode and Decode switch on it to reach the matching
 * function or the converter. A conversion returns the length the whole result needs even if it
 * doesn't fit, so a caller can measure with a short buffer, grow it and call again. The two UTF-8
 * helpers at the end allocate for the worst case and need one call.
 */
#include "kestrune/core/io/text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

namespace Kestrune::IO {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Bytes pass through unsigned char because std::tolower is undefined for the negative values a
// signed char gives from 0x80 up.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Writes nothing when the buffer is too short. Each unit takes two bytes, low byte first: U+4E2D
// becomes 2D 4E.
size_t EncodeUtf16LE(std::u16string_view text, std::span<uint8_t> out) {
    const size_t need = text.size() * 2;
    if (need > out.size()) return need;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // A surrogate stays only beside its other half: a lead looks at the next unit, a trail at
        // the one before. In D83D 0041 the lead has no trail, so it goes out as FD FF and 0041 is
        // kept.
        const bool lead = U16_IS_LEAD(u) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]);
        const bool trail = U16_IS_TRAIL(u) && i > 0 && U16_IS_LEAD(text[i - 1]);
        if (U16_IS_SURROGATE(u) && !lead && !trail) u = kReplacement;
        out[2 * i] = static_cast<uint8_t>(u & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
    return need;
}

size_t DecodeUtf16LE(std::span<const uint8_t> bytes, std::span<char16_t> out) {
    const size_t units = bytes.size() / 2;
    // An odd last byte counts as one more unit, which becomes U+FFFD: 5 bytes need 2 + 1 = 3
    // units.
    const size_t need = units + (bytes.size() % 2);
    if (need > out.size()) return need;
    auto unit = [&](size_t i) { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (U16_IS_LEAD(u) && i + 1 < units && U16_IS_TRAIL(unit(i + 1))) {
            out[i] = u;
            out[i + 1] = unit(i + 1);
            ++i;
        } else {
            out[i] = U16_IS_SURROGATE(u) ? kReplacement : u;
        }
    }
    if (bytes.size() % 2) out[units] = kReplacement;
    return need;
}

// Counts while writing, since a surrogate pair gives a single '?'. A short buffer is filled as far
// as it goes while n runs on to the full length. "a", U+1F600, "b" is 4 units and gives "a?b", 3
// bytes.
size_t EncodeAscii(std::u16string_view text, std::span<uint8_t> out) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (U16_IS_LEAD(u) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ++i;  // one character
        if (n < out.size()) out[n] = u < 0x80 ? static_cast<uint8_t>(u) : '?';
        ++n;
    }
    return n;
}

size_t DecodeAscii(std::span<const uint8_t> bytes, std::span<char16_t> out) {
    if (bytes.size() > out.size()) return bytes.size();
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = bytes[i] < 0x80 ? bytes[i] : u'?';
    return bytes.size();
}

size_t EncodeUtf8(std::u16string_view text, std::span<uint8_t> out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t need = 0;
    u_strToUTF8WithSub(reinterpret_cast<char*>(out.data()), static_cast<int32_t>(std::min<size_t>(out.size(), INT32_MAX)),
                       &need, text.data(), static_cast<int32_t>(text.size()), kReplacement, nullptr, &status);
    // Overflow is not an error here: ICU has still set need to the full length, which is what a
    // measuring call wants.
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        throw std::runtime_error(fmt::format("UTF-8 encoding failed: {}", u_errorName(status)));
    return static_cast<size_t>(need);
}

size_t DecodeUtf8(std::span<const uint8_t> bytes, std::span<char16_t> out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t need = 0;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(std::min<size_t>(out.size(), INT32_MAX)), &need,
                         reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                         kReplacement, nullptr, &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        throw std::runtime_error(fmt::format("UTF-8 decoding failed: {}", u_errorName(status)));
    return static_cast<size_t>(need);
}

int32_t Capacity(size_t n) { return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)); }

}  // namespace

TextEncoding::TextEncoding(Kind kind, std::string name, std::shared_ptr<UConverter> converter)
    : kind_(kind), name_(std::move(name)), converter_(std::move(converter)) {}

TextEncoding TextEncoding::Utf16LE() { return {Kind::Utf16LE, "utf-16"}; }
TextEncoding TextEncoding::Ascii() { return {Kind::Ascii, "us-ascii"}; }
TextEncoding TextEncoding::Utf8() { return {Kind::Utf8, "utf-8"}; }

// Aliases settle on one Name(), so Get("Unicode").Name() is "utf-16"; an ICU encoding keeps the
// requested name in lower case.
TextEncoding TextEncoding::Get(std::string_view name) {
    const std::string key = Lower(name);
    if (key == "utf-16" || key == "utf-16le" || key == "unicode") return Utf16LE();
    if (key == "ascii" || key == "us-ascii") return Ascii();
    if (key == "utf-8" || key == "utf8") return Utf8();
    UErrorCode status = U_ZERO_ERROR;
    // An empty name doesn't reach ICU and throws like an unknown one.
    UConverter* cnv = key.empty() ? nullptr : ucnv_open(key.c_str(), &status);
    if (!cnv || U_FAILURE(status)) {
        if (cnv) ucnv_close(cnv);
        throw std::invalid_argument(fmt::format("Unknown text encoding \"{}\"", name));
    }
    // The last owner closes the converter. Copies of the TextEncoding share it, along with the
    // conversion state that the const methods Encode and Decode change.
    return {Kind::Icu, key, std::shared_ptr<UConverter>(cnv, ucnv_close)};
}

size_t TextEncoding::Encode(std::u16string_view text, std::span<uint8_t> out) const {
    switch (kind_) {
        case Kind::Utf16LE: return EncodeUtf16LE(text, out);
        case Kind::Ascii: return EncodeAscii(text, out);
        case Kind::Utf8: return EncodeUtf8(text, out);
        case Kind::Icu: break;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter_.get());
    const int32_t need = ucnv_fromUChars(converter_.get(), reinterpret_cast<char*>(out.data()), Capacity(out.size()),
                                         text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        throw std::runtime_error(fmt::format("Encoding to {} failed: {}", name_, u_errorName(status)));
    return static_cast<size_t>(need);
}

size_t TextEncoding::Decode(std::span<const uint8_t> bytes, std::span<char16_t> out) const {
    switch (kind_) {
        case Kind::Utf16LE: return DecodeUtf16LE(bytes, out);
        case Kind::Ascii: return DecodeAscii(bytes, out);
        case Kind::Utf8: return DecodeUtf8(bytes, out);
        case Kind::Icu: break;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter_.get());
    const int32_t need = ucnv_toUChars(converter_.get(), out.data(), Capacity(out.size()),
                                       reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR && status != U_STRING_NOT_TERMINATED_WARNING)
        throw std::runtime_error(fmt::format("Decoding from {} failed: {}", name_, u_errorName(status)));
    return static_cast<size_t>(need);
}

void Utf8ToUtf16(std::string_view text, std::u16string& out) {
    out.resize(text.size());  // UTF-8 never needs more units than bytes
    // A malformed byte yields at most one U+FFFD, so the bound holds for bad input too.
    const size_t n = DecodeUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out);
    out.resize(n);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // Three bytes per unit is the worst case: U+4E2D takes 3 for one unit, a surrogate pair 4 for
    // two, a lone surrogate 3 as U+FFFD.
    std::string out(text.size() * 3, '\0');
    const size_t n = EncodeUtf8(text, {reinterpret_cast<uint8_t*>(out.data()), out.size()});
    out.resize(n);
    return out;
}

}  // namespace Kestrune::IO

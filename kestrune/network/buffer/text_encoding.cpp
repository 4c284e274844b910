/*
 * Converts text between UTF-8, UTF-16 and the buffer's byte encodings, with UTF-16 as the common
 * middle form. Decoding turns bytes into code units, and encoding walks code units or code points
 * to produce bytes. Malformed input does not throw: it is replaced and the walk goes on. The
 * public functions clear their output first, whereas the internal helpers append to it.
 */
#include "kestrune/network/buffer/text_encoding.h"

namespace Kestrune::Network::TextCodec {

namespace {
constexpr char16_t Replacement = 0xFFFD;

// Code points above the 16-bit range become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
// which splits into 0xD83D and 0xDE00. The caller must already have excluded surrogates and values
// above 0x10FFFF.
void PushCodePoint(char32_t cp, std::u16string& out) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void DecodeUtf8(const std::uint8_t* s, std::size_t n, std::u16string& out) {
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t cp;
        char32_t minimum;
        // The lead byte gives the number of continuation bytes, the first payload bits and the
        // smallest value that length may encode. E2 82 AC starts with 2 and builds up to 0x20AC.
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte or a lead byte of F8 and above costs one replacement and
            // one byte.
            out.push_back(Replacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= extra; ++j) {
            if (i + j >= n || (s[i + j] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (s[i + j] & 0x3F);
        }
        if (j <= extra) {
            out.push_back(Replacement);
            // Only the bytes that fitted the sequence are skipped, so the one that broke it is
            // decoded afresh: E2 82 41 gives U+FFFD and then "A".
            i += j;
            continue;
        }
        // Rejects overlong forms such as C0 80, values past the Unicode range and encoded
        // surrogates. The whole sequence becomes a single U+FFFD.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(Replacement);
        } else {
            PushCodePoint(cp, out);
        }
        i += extra + 1;
    }
}

// Expects a valid code point. U+20AC falls in the three-byte range and gives E2 82 AC.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Walks UTF-16 code points; lone surrogates give U+FFFD.
template <class F>
void ForEachCodePoint(std::u16string_view text, F&& f) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // The bounds test must precede the look at the next unit, since a high surrogate can be
        // the last one. For D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra
        // increment skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            f(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            f(Replacement);
        } else {
            f(c);
        }
    }
}
}  // namespace

void Utf8ToUtf16(std::string_view text, std::u16string& out) {
    out.clear();
    DecodeUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}

void Utf16ToUtf8(std::u16string_view text, std::string& out) {
    out.clear();
    ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(cp, out); });
}

std::size_t Encode(TextEncoding encoding, std::u16string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    switch (encoding) {
        case TextEncoding::ASCII:
            // Walking code points rather than units yields one "?" for a character outside ASCII,
            // even if it is a surrogate pair.
            ForEachCodePoint(text, [&](char32_t cp) { out.push_back(cp < 0x80 ? static_cast<std::uint8_t>(cp) : '?'); });
            break;
        case TextEncoding::UTF8: {
            std::string utf8;
            Utf16ToUtf8(text, utf8);
            out.assign(utf8.begin(), utf8.end());
            break;
        }
        case TextEncoding::Unicode:
        case TextEncoding::BigEndianUnicode: {
            bool big = encoding == TextEncoding::BigEndianUnicode;
            // Units are written as they stand, without a byte order mark, so an unpaired surrogate
            // passes through. "A" becomes 41 00, or 00 41 in big-endian order.
            for (char16_t c : text) {
                auto lo = static_cast<std::uint8_t>(c & 0xFF);
                auto hi = static_cast<std::uint8_t>(c >> 8);
                out.push_back(big ? hi : lo);
                out.push_back(big ? lo : hi);
            }
            break;
        }
    }
    return out.size();
}

void Decode(TextEncoding encoding, const std::uint8_t* bytes, std::size_t size, std::u16string& out) {
    out.clear();
    switch (encoding) {
        case TextEncoding::ASCII:
            for (std::size_t i = 0; i < size; ++i) out.push_back(bytes[i] < 0x80 ? bytes[i] : u'?');
            break;
        case TextEncoding::UTF8:
            DecodeUtf8(bytes, size, out);
            break;
        case TextEncoding::Unicode:
        case TextEncoding::BigEndianUnicode: {
            bool big = encoding == TextEncoding::BigEndianUnicode;
            std::size_t i = 0;
            for (; i + 1 < size; i += 2)
                out.push_back(static_cast<char16_t>(big ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8)));
            // An odd size leaves one byte without a partner: 5 bytes give two units and one
            // U+FFFD.
            if (i < size) out.push_back(Replacement);
            break;
        }
    }
}

}  // namespace Kestrune::Network::TextCodec

/*
 * Picks the encoding from a leading byte-order mark, taking UTF-8 when there is none, and returns
 * the remaining text as UTF-8. A purely ASCII body is copied straight out; everything else is
 * decoded to UTF-16 and encoded again.
 */
#include "kestrune/network/http/text_body.h"

#include <cstdint>
#include <string_view>

#include "kestrune/network/buffer/text_encoding.h"

namespace Kestrune::Network::Http {

std::string DecodeTextBody(const std::string& body) {
    TextEncoding encoding = TextEncoding::UTF8;
    std::size_t skip = 0;
    if (body.starts_with("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (body.starts_with("\xFF\xFE")) {
        encoding = TextEncoding::Unicode;
        skip = 2;
    } else if (body.starts_with("\xFE\xFF")) {
        encoding = TextEncoding::BigEndianUnicode;
        skip = 2;
    }
    if (encoding == TextEncoding::UTF8) {
        // Plain ASCII decodes to itself: skip the round trip through UTF-16.
        const std::string_view rest = std::string_view(body).substr(skip);
        bool ascii = true;
        for (const char c : rest) ascii &= static_cast<unsigned char>(c) < 0x80;
        if (ascii) return std::string(rest);
    }
    // UTF-8 with a byte of 0x80 or above comes through here too, because a plain copy would keep
    // its invalid sequences.
    std::u16string wide;
    TextCodec::Decode(encoding, reinterpret_cast<const std::uint8_t*>(body.data()) + skip, body.size() - skip, wide);
    std::string text;
    TextCodec::Utf16ToUtf8(wide, text);
    return text;
}

}  // namespace Kestrune::Network::Http

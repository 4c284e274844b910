#include "kestrune/network/http/text_body.h"

#include <cstdint>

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
    std::u16string wide;
    TextCodec::Decode(encoding, reinterpret_cast<const std::uint8_t*>(body.data()) + skip, body.size() - skip, wide);
    std::string text;
    TextCodec::Utf16ToUtf8(wide, text);
    return text;
}

}  // namespace Kestrune::Network::Http

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Strings {

// Invalid sequences (bad bytes, overlong forms, surrogates, unpaired surrogates) become U+FFFD,
// one per maximal invalid subpart.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units the UTF-8 text converts to.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace Engine::Strings

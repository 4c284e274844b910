#pragma once
// Base64 decoding of settings text.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Kestrune::Cryptography {

// Throws std::invalid_argument when text is not valid Base64 (whitespace is ignored).
std::vector<uint8_t> DecodeBase64(std::string_view text);

}  // namespace Kestrune::Cryptography

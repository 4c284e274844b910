/*
 * Gives tests a byte vector type and short ways to fill it from hex digits or plain text.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "kestrune/core/crypto/rsa_helper.h"

namespace KesTest {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(std::string_view hex) {
    return Kestrune::Cryptography::RSAHelper::FromHex(hex);
}
inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace KesTest

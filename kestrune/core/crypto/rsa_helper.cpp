/*
 * Turns hex text into bytes and back, and picks the OpenSSL padding mode and hash for a padding
 * choice. The calls hold no state and do not depend on each other, and bad input ends in
 * std::invalid_argument rather than a partial result.
 */
#include "kestrune/core/crypto/rsa_helper.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace Kestrune::Cryptography {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("Invalid hex character");
}

}  // namespace

std::vector<uint8_t> RSAHelper::FromHex(std::string_view hex) {
    // An odd length gets the same message as a bad digit. The check comes first because the halved
    // size would silently drop the last character.
    if (hex.size() % 2 != 0) throw std::invalid_argument("Invalid hex character");
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
    return bytes;
}

std::string RSAHelper::ToHex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

RSAPaddingScheme RSAHelper::GetPadding(RSAPadding padding) {
    switch (padding) {
        case RSAPadding::OaepSHA1:
            return {RSA_PKCS1_OAEP_PADDING, EVP_sha1()};
        case RSAPadding::OaepSHA256:
            return {RSA_PKCS1_OAEP_PADDING, EVP_sha256()};
        case RSAPadding::OaepSHA384:
            return {RSA_PKCS1_OAEP_PADDING, EVP_sha384()};
        case RSAPadding::OaepSHA512:
            return {RSA_PKCS1_OAEP_PADDING, EVP_sha512()};
        case RSAPadding::Pkcs1:
            return {RSA_PKCS1_PADDING, nullptr};
    }
    // Reached only by a value cast from outside the enum, since each named value returns above.
    throw std::invalid_argument("Invalid padding");
}

}  // namespace Kestrune::Cryptography

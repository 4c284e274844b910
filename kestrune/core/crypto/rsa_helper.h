#pragma once
// Hex conversion and padding schemes for the RSA cryptors.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

typedef struct evp_md_st EVP_MD;

namespace Kestrune::Cryptography {

enum class RSAPadding : int { OaepSHA1 = 0, OaepSHA256 = 1, OaepSHA384 = 2, OaepSHA512 = 3, Pkcs1 = 4 };

// An RSA key that cannot be built or a message that cannot be enciphered or deciphered.
class RSAError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An OpenSSL padding mode with its OAEP hash (also the MGF1 hash); md is null for PKCS #1 v1.5.
struct RSAPaddingScheme {
    int mode;
    const EVP_MD* md;
};

class RSAHelper {
public:
    RSAHelper() = delete;

    // Two digits per byte, high digit first. Throws std::invalid_argument("Invalid hex character")
    // on a character that is not a hex digit and on an odd number of digits.
    static std::vector<uint8_t> FromHex(std::string_view hex);
    // Upper-case hex, two digits per byte.
    static std::string ToHex(std::span<const uint8_t> bytes);
    // Throws std::invalid_argument("Invalid padding") outside the enum's values.
    static RSAPaddingScheme GetPadding(RSAPadding padding);
};

}  // namespace Kestrune::Cryptography

#pragma once
// RSA encryption with a public key and decryption with a private key given as hex parameters.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "kestrune/core/crypto/rsa_helper.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace Kestrune::Cryptography {

struct EvpPkeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyDeleter>;

// Both cryptors hold an immutable key; every call uses its own context, so calls may run on any thread.
class RSAPublicCryptor {
public:
    // keySize is the nominal size in bits; the modulus sets the real one. Throws std::invalid_argument
    // for bad hex and RSAError for a key OpenSSL rejects.
    RSAPublicCryptor(uint16_t keySize, std::string_view modulus, std::string_view exponent);

    // Ciphertext as long as the modulus; throws RSAError when data is too long for the padding.
    std::vector<uint8_t> Encrypt(std::span<const uint8_t> data, RSAPadding padding) const;

private:
    EvpPkeyPtr _rsa;
};

class RSAPrivateCryptor {
public:
    RSAPrivateCryptor(uint16_t keySize, std::string_view modulus, std::string_view exponent,
                      std::string_view d, std::string_view p, std::string_view q, std::string_view dp,
                      std::string_view dq, std::string_view inverseQ);

    // Throws RSAError on a wrong key or damaged ciphertext.
    std::vector<uint8_t> Decrypt(std::span<const uint8_t> data, RSAPadding padding) const;

private:
    EvpPkeyPtr _rsa;
};

}  // namespace Kestrune::Cryptography

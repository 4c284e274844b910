/*
 * Builds RSA keys from hex numbers and uses them to encrypt or decrypt single messages through
 * OpenSSL's EVP interface. The constructors pass named key parameters to BuildKey, which makes an
 * EVP_PKEY that the cryptor then owns. Encrypt and Decrypt both run through Apply, which gets a
 * context with the padding set from ContextFor and calls OpenSSL twice, first for the size and
 * then for the data. OpenSSL failures are thrown as RSAError.
 */
#include "kestrune/core/crypto/rsa_cryptor.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <utility>

#include "kestrune/core/crypto/openssl_error.h"

namespace Kestrune::Cryptography {
namespace {

// BN_clear_free wipes the number before freeing it, which matters because the parts of a private
// key pass through here.
struct BnDeleter {
    void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnDeleter>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)>;
using Params = std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

BnPtr BignumFromHex(std::string_view hex) {
    const std::vector<uint8_t> bytes = RSAHelper::FromHex(hex);
    // The bytes are read as one unsigned number, most significant first: hex 010001 becomes 65537.
    BnPtr bn(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    if (!bn) throw RSAError(TakeOpenSslError("Cannot read RSA key parameter"));
    return bn;
}

// Turns pairs of OpenSSL parameter name and hex text into a key. isPrivate decides whether OpenSSL
// imports a full key pair or only the public part.
EvpPkeyPtr BuildKey(std::initializer_list<std::pair<const char*, std::string_view>> fields, bool isPrivate) {
    std::vector<BnPtr> numbers;  // must outlive the built parameters
    ParamBuilder builder(OSSL_PARAM_BLD_new(), &OSSL_PARAM_BLD_free);
    if (!builder) throw RSAError("Cannot build RSA key");
    for (const auto& [name, hex] : fields) {
        numbers.push_back(BignumFromHex(hex));
        if (OSSL_PARAM_BLD_push_BN(builder.get(), name, numbers.back().get()) != 1) {
            throw RSAError(TakeOpenSslError("Cannot build RSA key"));
        }
    }
    Params params(OSSL_PARAM_BLD_to_param(builder.get()), &OSSL_PARAM_free);
    PkeyContext ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    // The tests run in order, so a null params or ctx is caught before OpenSSL uses it, and the
    // init call comes before the import that depends on it.
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                          params.get()) != 1) {
        throw RSAError(TakeOpenSslError("Invalid RSA key"));
    }
    // Ownership passes to the smart pointer here; the deleter frees the key with the cryptor.
    return EvpPkeyPtr(key);
}

PkeyContext ContextFor(EVP_PKEY* key, RSAPadding padding, bool encrypt) {
    const RSAPaddingScheme scheme = RSAHelper::GetPadding(padding);
    PkeyContext ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), &EVP_PKEY_CTX_free);
    // The order matters: the init call selects the operation, the padding mode applies to that
    // operation, and the OAEP and MGF1 digests are accepted only once OAEP padding is set. A
    // scheme without a digest skips the last two calls.
    if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), scheme.mode) != 1 ||
        (scheme.md && (EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), scheme.md) != 1 ||
                       EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), scheme.md) != 1))) {
        throw RSAError(TakeOpenSslError("Cannot set up RSA"));
    }
    return ctx;
}

std::vector<uint8_t> Apply(EVP_PKEY* key, std::span<const uint8_t> data, RSAPadding padding, bool encrypt) {
    const PkeyContext ctx = ContextFor(key, padding, encrypt);
    // Both OpenSSL functions have the same signature, so one pointer serves both directions.
    const auto run = encrypt ? EVP_PKEY_encrypt : EVP_PKEY_decrypt;
    size_t length = 0;
    // With a null output buffer OpenSSL processes nothing and only stores the largest possible
    // output size in length.
    if (run(ctx.get(), nullptr, &length, data.data(), data.size()) != 1) {
        throw RSAError(TakeOpenSslError("RSA failed"));
    }
    std::vector<uint8_t> out(length);
    if (run(ctx.get(), out.data(), &length, data.data(), data.size()) != 1) {
        throw RSAError(TakeOpenSslError(encrypt ? "RSA encryption failed" : "RSA decryption failed"));
    }
    // The second call sets length to the bytes really written. With a 2048-bit key the buffer
    // starts at 256 bytes, and decrypting a 5-byte message cuts it to 5.
    out.resize(length);
    return out;
}

}  // namespace

// Defined here because the header only forward-declares the OpenSSL key type.
void EvpPkeyDeleter::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

// Only the modulus and the public exponent go into the key, so it can encrypt but not decrypt.
RSAPublicCryptor::RSAPublicCryptor(uint16_t, std::string_view modulus, std::string_view exponent)
    : _rsa(BuildKey({{OSSL_PKEY_PARAM_RSA_N, modulus}, {OSSL_PKEY_PARAM_RSA_E, exponent}}, false)) {}

std::vector<uint8_t> RSAPublicCryptor::Encrypt(std::span<const uint8_t> data, RSAPadding padding) const {
    return Apply(_rsa.get(), data, padding, true);
}

// Besides the modulus and both exponents, the key receives the two primes and the three values
// derived from them, which let OpenSSL decrypt by the faster Chinese remainder method. Each value
// is tied to its OpenSSL name, so swapping two arguments gives a wrong key.
RSAPrivateCryptor::RSAPrivateCryptor(uint16_t, std::string_view modulus, std::string_view exponent,
                                     std::string_view d, std::string_view p, std::string_view q,
                                     std::string_view dp, std::string_view dq, std::string_view inverseQ)
    : _rsa(BuildKey({{OSSL_PKEY_PARAM_RSA_N, modulus},
                     {OSSL_PKEY_PARAM_RSA_E, exponent},
                     {OSSL_PKEY_PARAM_RSA_D, d},
                     {OSSL_PKEY_PARAM_RSA_FACTOR1, p},
                     {OSSL_PKEY_PARAM_RSA_FACTOR2, q},
                     {OSSL_PKEY_PARAM_RSA_EXPONENT1, dp},
                     {OSSL_PKEY_PARAM_RSA_EXPONENT2, dq},
                     {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, inverseQ}},
                    true)) {}

std::vector<uint8_t> RSAPrivateCryptor::Decrypt(std::span<const uint8_t> data, RSAPadding padding) const {
    return Apply(_rsa.get(), data, padding, false);
}

}  // namespace Kestrune::Cryptography

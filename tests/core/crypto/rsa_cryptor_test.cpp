/*
 * Exercises RSA encryption and decryption with real keys made by OpenSSL. GenerateKey creates a
 * key pair and HexParam turns its numbers into hex, the form the cryptor constructors take. The
 * fixture makes one 2048-bit key before its first test and hands out cryptors built from it, so
 * the tests share key material but not cryptor objects. Messages then go through the public
 * cryptor and back through the private one, while oversized, damaged or mismatched input has to
 * throw.
 */
#include "kestrune/core/crypto/rsa_cryptor.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <thread>

#include "tests/core/crypto/test_bytes.h"

namespace {

using namespace Kestrune::Cryptography;
using KesTest::Bytes;

struct HexKey {
    std::string n, e, d, p, q, dp, dq, qinv;
};

// OpenSSL allocates the number because bn starts as null, so it has to be released here. BN_bn2bin
// writes big-endian bytes without leading zeros; an exponent of 65537 gives three bytes and the
// text "010001".
std::string HexParam(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) throw std::runtime_error(name);
    Bytes bytes(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, bytes.data());
    BN_clear_free(bn);
    return RSAHelper::ToHex(bytes);
}

HexKey GenerateKey(unsigned bits) {
    EVP_PKEY* key = EVP_RSA_gen(bits);
    if (!key) throw std::runtime_error("key generation failed");
    HexKey hex{HexParam(key, OSSL_PKEY_PARAM_RSA_N),         HexParam(key, OSSL_PKEY_PARAM_RSA_E),
               HexParam(key, OSSL_PKEY_PARAM_RSA_D),         HexParam(key, OSSL_PKEY_PARAM_RSA_FACTOR1),
               HexParam(key, OSSL_PKEY_PARAM_RSA_FACTOR2),   HexParam(key, OSSL_PKEY_PARAM_RSA_EXPONENT1),
               HexParam(key, OSSL_PKEY_PARAM_RSA_EXPONENT2), HexParam(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1)};
    EVP_PKEY_free(key);
    return hex;
}

class RSACryptors : public testing::Test {
protected:
    // RSA key generation is slow, so it runs once for the suite and the tests only read the
    // result.
    static void SetUpTestSuite() { key_ = new HexKey(GenerateKey(2048)); }
    static void TearDownTestSuite() { delete key_; }

    static RSAPublicCryptor Public() { return RSAPublicCryptor(2048, key_->n, key_->e); }
    static RSAPrivateCryptor Private() {
        return RSAPrivateCryptor(2048, key_->n, key_->e, key_->d, key_->p, key_->q, key_->dp, key_->dq,
                                 key_->qinv);
    }

    static HexKey* key_;
};
HexKey* RSACryptors::key_ = nullptr;

struct PaddingLimit {
    RSAPadding padding;
    size_t maxMessage;  // for a 2048-bit key
};
// PKCS#1 v1.5 padding costs 11 bytes of the 256-byte block, leaving 245. OAEP costs two digests
// plus 2 bytes: with SHA-256 that is 256 - 2 * 32 - 2 = 190.
const PaddingLimit kLimits[] = {{RSAPadding::Pkcs1, 245},
                                {RSAPadding::OaepSHA1, 214},
                                {RSAPadding::OaepSHA256, 190},
                                {RSAPadding::OaepSHA384, 158},
                                {RSAPadding::OaepSHA512, 126}};

TEST_F(RSACryptors, RoundTripsEveryPaddingUpToItsMaximum) {
    const auto pub = Public();
    const auto priv = Private();
    for (const auto& limit : kLimits) {
        // The empty message and the longest one are the two ends of the allowed range.
        for (const size_t size : {size_t{0}, size_t{1}, limit.maxMessage}) {
            Bytes message(size);
            for (size_t i = 0; i < size; ++i) message[i] = static_cast<uint8_t>(i * 31 + 7);
            const Bytes cipher = pub.Encrypt(message, limit.padding);
            // Ciphertext is as long as the modulus, 2048 / 8 bytes, whatever the message length.
            EXPECT_EQ(cipher.size(), 256u);
            EXPECT_EQ(priv.Decrypt(cipher, limit.padding), message)
                << static_cast<int>(limit.padding) << " " << size;
        }
        // One byte past the limit has to throw rather than be cut short.
        EXPECT_THROW(pub.Encrypt(Bytes(limit.maxMessage + 1, 1), limit.padding), RSAError)
            << static_cast<int>(limit.padding);
    }
}

TEST_F(RSACryptors, DecryptRejectsDamagedCiphertextAndWrongPadding) {
    Bytes cipher = Public().Encrypt(KesTest::Text("secret"), RSAPadding::OaepSHA256);
    EXPECT_THROW(Private().Decrypt(cipher, RSAPadding::OaepSHA1), RSAError);
    // One flipped bit keeps the length valid, so the failure has to come from decryption itself
    // and not from a size check.
    cipher[100] ^= 0x40;
    EXPECT_THROW(Private().Decrypt(cipher, RSAPadding::OaepSHA256), RSAError);
}

TEST_F(RSACryptors, DecryptWithAnotherKeyFails) {
    const HexKey other = GenerateKey(2048);
    const RSAPrivateCryptor wrong(2048, other.n, other.e, other.d, other.p, other.q, other.dp, other.dq,
                                  other.qinv);
    EXPECT_THROW(wrong.Decrypt(Public().Encrypt(KesTest::Text("x"), RSAPadding::Pkcs1), RSAPadding::Pkcs1),
                 RSAError);
}

TEST_F(RSACryptors, KeyParametersMustBeValidHex) {
    // The extra digit makes the length odd, while the next case has an even length and fails on
    // the letter G.
    EXPECT_THROW(RSAPublicCryptor(2048, key_->n + "0", key_->e), std::invalid_argument);
    EXPECT_THROW(RSAPublicCryptor(2048, key_->n, "01000G"), std::invalid_argument);
    EXPECT_THROW(RSAPublicCryptor(2048, "", "").Encrypt(Bytes{1}, RSAPadding::Pkcs1), RSAError);
}

TEST_F(RSACryptors, OneKeyServesManyThreads) {
    const auto pub = Public();
    const auto priv = Private();
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread writes its own element
    // without a lock.
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference and
        // has to outlive the threads, which the joins below ensure.
        threads.emplace_back([&, t] {
            const Bytes message(20, static_cast<uint8_t>(t));
            for (int i = 0; i < 5; ++i)
                ok[t] += priv.Decrypt(pub.Encrypt(message, RSAPadding::OaepSHA256), RSAPadding::OaepSHA256) ==
                         message;
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(ok[t], 5);
}

}  // namespace

/*
 * Checks the hex conversions and the padding lookup that the RSA code builds on. Hex is read in
 * either case but written in upper case, and malformed text has to give one fixed message. The
 * padding table ties each scheme to the OpenSSL mode and digest it must produce.
 */
#include "kestrune/core/crypto/rsa_helper.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "tests/core/crypto/test_bytes.h"

namespace {

using KesTest::Bytes;
using Kestrune::Cryptography::RSAHelper;
using Kestrune::Cryptography::RSAPadding;

TEST(RSAHelper, FromHexReadsBothCases) {
    EXPECT_EQ(RSAHelper::FromHex("0A1b"), (Bytes{0x0A, 0x1B}));
    EXPECT_EQ(RSAHelper::FromHex(""), Bytes{});
    EXPECT_EQ(RSAHelper::FromHex("ffFF00"), (Bytes{0xFF, 0xFF, 0x00}));
}

TEST(RSAHelper, FromHexRejectsBadDigitsAndOddLength) {
    // "ABC" and "A" have only valid digits but an odd length; "0A-1" has an even length and a bad
    // character. The last entry is two bytes above 0x7F, which are negative where char is signed.
    for (const char* bad : {"0G", "ABC", "A", " 0A", "0A-1", "\xC3\xA9"}) {
        try {
            RSAHelper::FromHex(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid hex character") << bad;
        }
    }
}

TEST(RSAHelper, ToHexIsUpperCase) {
    EXPECT_EQ(RSAHelper::ToHex(Bytes{0x0A, 0xFF}), "0AFF");
    EXPECT_EQ(RSAHelper::ToHex(Bytes{}), "");
    const Bytes all = [] {
        Bytes b;
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
        return b;
    }();
    // All 256 byte values go out and back, so both directions are checked for every digit pair.
    EXPECT_EQ(RSAHelper::FromHex(RSAHelper::ToHex(all)), all);
}

TEST(RSAHelper, GetPaddingMapsEveryScheme) {
    struct Case {
        RSAPadding padding;
        int mode;
        const EVP_MD* md;
    };
    const Case cases[] = {{RSAPadding::OaepSHA1, RSA_PKCS1_OAEP_PADDING, EVP_sha1()},
                          {RSAPadding::OaepSHA256, RSA_PKCS1_OAEP_PADDING, EVP_sha256()},
                          {RSAPadding::OaepSHA384, RSA_PKCS1_OAEP_PADDING, EVP_sha384()},
                          {RSAPadding::OaepSHA512, RSA_PKCS1_OAEP_PADDING, EVP_sha512()},
                          {RSAPadding::Pkcs1, RSA_PKCS1_PADDING, nullptr}};
    for (const auto& c : cases) {
        const auto scheme = RSAHelper::GetPadding(c.padding);
        EXPECT_EQ(scheme.mode, c.mode);
        // Digests are compared by pointer, which works because OpenSSL returns the same static
        // object on each call.
        EXPECT_EQ(scheme.md, c.md);
    }
    for (const int bad : {-1, 5}) {
        try {
            RSAHelper::GetPadding(static_cast<RSAPadding>(bad));
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid padding");
        }
    }
}

}  // namespace

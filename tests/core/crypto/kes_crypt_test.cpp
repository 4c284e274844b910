/*
 * Tests AES-CBC enciphering against published vectors, then the padding, the error paths and the
 * fallback to configured keys. There are two kinds of failure: a cipher error is logged and gives
 * an empty optional, while a configured key or IV that is not valid base64 throws
 * std::invalid_argument. Arguments left out come from the provider set with SetCryptKeyProvider,
 * which outlives a test unless TearDown removes it.
 */
#include "kestrune/core/crypto/kes_crypt.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/log/log_capture.h"
#include "kestrune/core/crypto/crypt_key_provider.h"
#include "tests/core/crypto/test_bytes.h"

namespace {

using namespace Kestrune::Cryptography;
using KesTest::Bytes;
using KesTest::Hex;

const Bytes kIV = Hex("000102030405060708090a0b0c0d0e0f");
const Bytes kPlain =
    Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

struct KnownAnswer {
    const char* name;
    Bytes key;
    Bytes cipher;  // the four blocks of the plain text
};

// SP 800-38A F.2.1, F.2.3 and F.2.5.
const KnownAnswer kKnownAnswers[] = {
    {"AES128", Hex("2b7e151628aed2a6abf7158809cf4f3c"),
     Hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7")},
    {"AES192", Hex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b"),
     Hex("4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd")},
    {"AES256", Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
     Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b")},
};

// Serves a key and IV as the base64 text that settings hold; KesCrypt does the decoding.
class FixedKeys final : public ICryptKeyProvider {
public:
    FixedKeys(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {}
    std::string EncryptKey() const override { return key_; }
    std::string EncryptIV() const override { return iv_; }

private:
    std::string key_, iv_;
};

class KesCryptTest : public testing::Test {
protected:
    void TearDown() override { SetCryptKeyProvider(nullptr); }

    // Runs call and returns the messages it wrote to the error log.
    template <typename F>
    static std::string LoggedBy(F&& call) {
        // The capture must be in place before call runs. Messages are joined without a separator,
        // so a second error would break an exact comparison.
        Engine::LogCapture capture;
        call();
        std::string errors;
        for (const auto& entry : capture.Entries()) {
            if (entry.type == Engine::LogType::Error) errors += entry.message;
        }
        return errors;
    }
};

TEST_F(KesCryptTest, NistKnownAnswers) {
    for (const auto& kat : kKnownAnswers) {
        const auto cipher = KesCrypt::EnCrypt(kPlain, kat.key, kIV);
        ASSERT_TRUE(cipher) << kat.name;
        ASSERT_EQ(cipher->size(), kPlain.size() + 16) << kat.name;  // a whole padding block follows
        // Only the first 64 bytes are compared, as the vectors do not cover the padding block.
        EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 64), kat.cipher) << kat.name;
        EXPECT_EQ(KesCrypt::DeCrypt(*cipher, kat.key, kIV), kPlain) << kat.name;
    }
}

TEST_F(KesCryptTest, PaddingFillsToTheNextBlock) {
    const Bytes key = kKnownAnswers[0].key;
    // A whole number of blocks gets an extra one, so that there is a pad count to read: 15 bytes
    // give 16, 16 give 32 and 1000 give 1008.
    for (const size_t size : {0, 1, 15, 16, 17, 31, 32, 1000}) {
        const Bytes plain(size, 0x5A);
        const auto cipher = KesCrypt::EnCrypt(plain, key, kIV);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), (size / 16 + 1) * 16) << size;
        EXPECT_EQ(KesCrypt::DeCrypt(*cipher, key, kIV), plain) << size;
    }
}

TEST_F(KesCryptTest, CipherErrorsAreLoggedAndYieldNothing) {
    const Bytes key = kKnownAnswers[0].key;
    Bytes badPadding = *KesCrypt::EnCrypt(Bytes(5, 1), key, kIV);
    // This cipher is a single block, so changing one byte scrambles all of what it decrypts to.
    // Key, IV and plain text are fixed, which makes the outcome the same on each run.
    badPadding.back() ^= 0xFF;  // last plain byte no longer a valid pad count
    struct Case {
        const char* name;
        Bytes data, key, iv;
        bool encrypt;
    };
    // Data to decrypt must be a non-empty multiple of 16 bytes, since even an empty plain text
    // enciphers to one block. A key must have 16, 24 or 32 bytes and the IV 16.
    const Case cases[] = {
        {"FifteenBytes", Bytes(15, 0), key, kIV, false}, {"EmptyCipher", {}, key, kIV, false},
        {"BadPadding", badPadding, key, kIV, false},     {"KeySize", Bytes(16, 0), Bytes(20, 1), kIV, true},
        {"EmptyKey", Bytes(16, 0), {}, kIV, true},       {"IVSize", Bytes(16, 0), key, Bytes(8, 0), false},
    };
    for (const auto& c : cases) {
        std::optional<Bytes> result;
        const std::string log = LoggedBy([&] {
            result =
                c.encrypt ? KesCrypt::EnCrypt(c.data, c.key, c.iv) : KesCrypt::DeCrypt(c.data, c.key, c.iv);
        });
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(log.rfind("A Cryptographic error occurred : ", 0), 0u) << c.name << ": " << log;
    }
}

TEST_F(KesCryptTest, OmittedKeyAndIVComeFromSettingsIndependently) {
    const auto& kat = kKnownAnswers[0];
    // The three calls below mix given and configured values differently, yet must give the same
    // first block, so the configured pair has to match kat.key and kIV.
    SetCryptKeyProvider(std::make_shared<FixedKeys>("K34VFiiu0qar9xWICc9PPA==", "AAECAwQFBgcICQoLDA0ODw=="));
    const Bytes expected(kat.cipher.begin(), kat.cipher.begin() + 16);
    const Bytes block(kPlain.begin(), kPlain.begin() + 16);
    const auto viaSettings = KesCrypt::EnCrypt(block);
    const auto keyGiven = KesCrypt::EnCrypt(block, kat.key);
    const auto ivGiven = KesCrypt::EnCrypt(block, std::nullopt, kIV);
    for (const auto* result : {&viaSettings, &keyGiven, &ivGiven}) {
        ASSERT_TRUE(*result);
        EXPECT_EQ(Bytes((*result)->begin(), (*result)->begin() + 16), expected);
    }
    EXPECT_EQ(KesCrypt::DeCrypt(*viaSettings), block);
    // A key passed in wins over the configured one.
    const auto otherKey = KesCrypt::EnCrypt(block, Bytes(16, 7));
    ASSERT_TRUE(otherKey);
    EXPECT_NE(*otherKey, *viaSettings);
}

TEST_F(KesCryptTest, InvalidBase64SettingsFailBeforeCiphering) {
    // In turn: characters outside the base64 alphabet, padding in the middle, and a length that is
    // not a multiple of four. The IV is valid, so the key causes the throw.
    for (const char* bad : {"not base64!", "QUJD=A==", "QUJ"}) {
        SetCryptKeyProvider(std::make_shared<FixedKeys>(bad, "AAECAwQFBgcICQoLDA0ODw=="));
        EXPECT_THROW(KesCrypt::EnCrypt(Bytes(3, 0)), std::invalid_argument) << bad;
    }
    // Now the IV is the bad one. DeCrypt is given its key, so only the IV is still needed from the
    // settings.
    SetCryptKeyProvider(std::make_shared<FixedKeys>("K34VFiiu0qar9xWICc9PPA==", "%%%%"));
    EXPECT_THROW(KesCrypt::DeCrypt(Bytes(16, 0), kKnownAnswers[0].key), std::invalid_argument);
}

TEST_F(KesCryptTest, DefaultSettingsHoldNoKey) {
    std::optional<Bytes> result;
    const std::string log = LoggedBy([&] { result = KesCrypt::EnCrypt(Bytes(3, 0)); });
    EXPECT_FALSE(result);
    EXPECT_EQ(log, "A Cryptographic error occurred : Specified key is not a valid size for this algorithm.");
}

TEST_F(KesCryptTest, ThreadsCipherAtOnce) {
    const auto& kat = kKnownAnswers[2];
    std::vector<std::thread> threads;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Length and fill differ per thread, so data mixed up between threads would fail the
            // comparison.
            const Bytes plain(4096 + t, static_cast<uint8_t>(t));
            for (int i = 0; i < 50; ++i) {
                const auto cipher = KesCrypt::EnCrypt(plain, kat.key, kIV);
                ok[t] += cipher && KesCrypt::DeCrypt(*cipher, kat.key, kIV) == plain;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(ok[t], 50);
}

}  // namespace

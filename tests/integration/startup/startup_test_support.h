/*
 * Provides a fixed key provider and a path from plain text to Base64 ciphertext. Encipher copies
 * the text into bytes, passes them to KesCrypt::EnCrypt and encodes the result with EncodeBase64.
 * It takes no keys as arguments, so the cipher must already have them installed when a test calls
 * it.
 */
#pragma once
// Keys for the cipher and small helpers shared by the start-up tests.
#include <memory>
#include <string>
#include <vector>

#include "kestrune/core/crypto/base64.h"
#include "kestrune/core/crypto/crypt_key_provider.h"
#include "kestrune/core/crypto/kes_crypt.h"

namespace Kestrune::Tests {

// AES-128 key "0123456789abcdef" and IV "fedcba9876543210".
class TestKeys final : public Cryptography::ICryptKeyProvider {
public:
    std::string EncryptKey() const override { return "MDLvPcS7Lhv6ZTFgE7GzHw=="; }
    std::string EncryptIV() const override { return "ZmVkY2JhOTg3NjU0MzIxMA=="; }
};

inline std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for an unsigned size below 2.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int s : {18, 12, 6, 0}) out += kDigits[(v >> s) & 63];
    }
    // One leftover byte gives two digits and two pads: 0x4D splits into 19 and 16, so "TQ==".
    if (i + 1 == bytes.size()) {
        const uint32_t v = bytes[i] << 16;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        for (int s : {18, 12, 6}) out += kDigits[(v >> s) & 63];
        out += '=';
    }
    return out;
}

// The text enciphered with the installed keys, as Base64.
inline std::string Encipher(const std::string& text) {
    const std::vector<uint8_t> plain(text.begin(), text.end());
    return EncodeBase64(*Cryptography::KesCrypt::EnCrypt(plain));
}

}  // namespace Kestrune::Tests

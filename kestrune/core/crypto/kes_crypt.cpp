/*
 * Encrypts and decrypts byte buffers with AES-CBC through OpenSSL. Both public calls go through
 * Cipher, which first settles the key and IV and then has RunCipher check their sizes and process
 * the data in one pass. RunCipher reports trouble as CipherError, which Cipher logs and turns into
 * an empty optional; other exceptions reach the caller.
 */
#include "kestrune/core/crypto/kes_crypt.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "kestrune/core/crypto/base64.h"
#include "kestrune/core/crypto/crypt_key_provider.h"
#include "kestrune/core/crypto/crypt_log.h"
#include "kestrune/core/crypto/openssl_error.h"

namespace Kestrune::Cryptography {
namespace {

constexpr size_t kBlockSize = 16;

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

struct KeyAndIV {
    Bytes key;
    Bytes iv;
};

// Key and IV are settled separately, so a caller may give one and take the other from the
// provider. Given bytes are used as they are, without Base64 decoding, and a given but empty view
// still counts as given.
KeyAndIV ResolveKeyAndIV(std::optional<ByteView> key, std::optional<ByteView> iv) {
    KeyAndIV result;
    if (!key || !iv) {
        const auto provider = GetCryptKeyProvider();
        if (!key) result.key = DecodeBase64(provider->EncryptKey());
        if (!iv) result.iv = DecodeBase64(provider->EncryptIV());
    }
    if (key) result.key.assign(key->begin(), key->end());
    if (iv) result.iv.assign(iv->begin(), iv->end());
    return result;
}

// The key length in bytes alone selects AES-128, AES-192 or AES-256.
const EVP_CIPHER* CipherForKey(size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            throw CipherError("Specified key is not a valid size for this algorithm.");
    }
}

Bytes RunCipher(ByteView data, const KeyAndIV& material, bool encrypt) {
    const EVP_CIPHER* cipher = CipherForKey(material.key.size());
    if (material.iv.size() != kBlockSize) {
        throw CipherError(
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
    }
    // Padding makes ciphertext at least one block long and a multiple of 16 bytes, so 0 or 20
    // bytes cannot be valid. Plain data for encryption may have any length, including zero.
    if (!encrypt && (data.empty() || data.size() % kBlockSize != 0)) {
        throw CipherError("The input data is not a complete block.");
    }
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, material.key.data(), material.iv.data(),
                                  encrypt ? 1 : 0) != 1) {
        throw CipherError(TakeOpenSslError("Cipher initialisation failed."));
    }
    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 plain bytes become 32, and 20
    // also become 32.
    Bytes out(data.size() + kBlockSize);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
        throw CipherError(TakeOpenSslError("Cipher failed."));
    }
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        // The text is dropped, but the call empties OpenSSL's error queue so that these entries do
        // not show up in a later message.
        TakeOpenSslError("");
        throw CipherError(encrypt ? "Cipher failed." : "Padding is invalid and cannot be removed.");
    }
    // The final step writes after the bytes of the update, so the two counts together give the
    // true length.
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

std::optional<Bytes> Cipher(ByteView data, std::optional<ByteView> key, std::optional<ByteView> iv,
                            bool encrypt) {
    // This stands outside the try block, so bad Base64 from the provider is thrown to the caller
    // and not logged as a cipher failure.
    const KeyAndIV material = ResolveKeyAndIV(key, iv);  // invalid Base64 propagates
    try {
        return RunCipher(data, material, encrypt);
    } catch (const CipherError& e) {
        LogCryptError(std::string("A Cryptographic error occurred : ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

std::optional<Bytes> KesCrypt::EnCrypt(ByteView data, std::optional<ByteView> encryptKey,
                                       std::optional<ByteView> encryptIV) {
    return Cipher(data, encryptKey, encryptIV, true);
}

std::optional<Bytes> KesCrypt::DeCrypt(ByteView data, std::optional<ByteView> encryptKey,
                                       std::optional<ByteView> encryptIV) {
    return Cipher(data, encryptKey, encryptIV, false);
}

}  // namespace Kestrune::Cryptography

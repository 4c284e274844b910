/*
 * Strips blanks, tabs and line breaks from the text, then lets OpenSSL decode the rest in one
 * update and one final step.
 */
#include "kestrune/core/crypto/base64.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace Kestrune::Cryptography {

std::vector<uint8_t> DecodeBase64(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
    }
    // Padded Base64 comes in groups of four, so any other length is refused before decoding.
    if (compact.size() % 4 != 0) throw std::invalid_argument("The input is not a valid Base-64 string");
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(),
                                                                        &EVP_ENCODE_CTX_free);
    if (!ctx) throw std::bad_alloc();
    // Four characters give at most three bytes; the extra three keep the buffer non-empty for
    // empty input. "TWFu" gets 6 bytes and is trimmed to 3.
    std::vector<uint8_t> out(compact.size() / 4 * 3 + 3);
    EVP_DecodeInit(ctx.get());
    int written = 0;
    int tail = 0;
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &written,
                         reinterpret_cast<const unsigned char*>(compact.data()),
                         static_cast<int>(compact.size())) < 0 ||
        EVP_DecodeFinal(ctx.get(), out.data() + written, &tail) < 0) {
        throw std::invalid_argument("The input is not a valid Base-64 string");
    }
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

}  // namespace Kestrune::Cryptography

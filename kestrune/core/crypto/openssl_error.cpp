/*
 * Empties this thread's OpenSSL error queue, oldest entry first, into one text joined by "; ", or
 * returns the fallback if it was empty.
 */
#include "kestrune/core/crypto/openssl_error.h"

#include <openssl/err.h>

namespace Kestrune::Cryptography {

std::string TakeOpenSslError(const char* fallback) {
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace Kestrune::Cryptography

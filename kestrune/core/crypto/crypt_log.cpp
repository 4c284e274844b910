/*
 * Passes cryptography error messages unchanged to the engine's error log.
 */
#include "kestrune/core/crypto/crypt_log.h"

#include "engine/log/debug.h"

namespace Kestrune::Cryptography {

void LogCryptError(std::string_view message) {
    Engine::Debug::LogError(message);
}

}  // namespace Kestrune::Cryptography

/*
 * Holds one process-wide key provider behind a mutex and falls back to a shared empty one when
 * none is set.
 */
#include "kestrune/core/crypto/crypt_key_provider.h"

#include <mutex>

namespace Kestrune::Cryptography {
namespace {

class EmptyKeyProvider final : public ICryptKeyProvider {
public:
    std::string EncryptKey() const override { return {}; }
    std::string EncryptIV() const override { return {}; }
};

std::mutex gProviderMutex;
std::shared_ptr<const ICryptKeyProvider> gProvider;

}  // namespace

void SetCryptKeyProvider(std::shared_ptr<const ICryptKeyProvider> provider) {
    std::lock_guard lock(gProviderMutex);
    gProvider = std::move(provider);
}

std::shared_ptr<const ICryptKeyProvider> GetCryptKeyProvider() {
    {
        std::lock_guard lock(gProviderMutex);
        // The caller gets its own shared_ptr, so the provider stays alive even if another thread
        // replaces it meanwhile.
        if (gProvider) return gProvider;
    }
    static const auto empty = std::make_shared<const EmptyKeyProvider>();
    return empty;
}

}  // namespace Kestrune::Cryptography

#pragma once
// Source of the content cipher's default key and IV (the crypt settings asset), as Base64 text.
#include <memory>
#include <string>

namespace Kestrune::Cryptography {

class ICryptKeyProvider {
public:
    virtual ~ICryptKeyProvider() = default;
    virtual std::string EncryptKey() const = 0;
    virtual std::string EncryptIV() const = 0;
};

// Installs the provider that KesCrypt consults when a call gives no key or IV; null restores the
// default, which supplies empty text (no key), so ciphering fails until settings are loaded.
void SetCryptKeyProvider(std::shared_ptr<const ICryptKeyProvider> provider);
std::shared_ptr<const ICryptKeyProvider> GetCryptKeyProvider();

}  // namespace Kestrune::Cryptography

#pragma once
// CryptSettings: the settings asset holding the content cipher's key and IV (Base64 text), and
// the key provider that hands them to KesCrypt.
#include <memory>
#include <string>

#include "kestrune/core/base/scriptable_singleton.h"
#include "kestrune/core/crypto/crypt_key_provider.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Cryptography {

class CryptSettings final : public ScriptableSingleton<CryptSettings> {
public:
    const std::string& EncryptKey() const { return _encryptKey; }
    const std::string& EncryptIV() const { return _encryptIV; }

private:
    friend void RegisterCryptSettingsTypes(Engine::TypeRegistry& registry);
    std::string _encryptKey;
    std::string _encryptIV;
};

// Reads the loaded CryptSettings on every call; empty text while none is loaded.
class CryptSettingsKeyProvider final : public ICryptKeyProvider {
public:
    std::string EncryptKey() const override;
    std::string EncryptIV() const override;
};

void RegisterCryptSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Cryptography

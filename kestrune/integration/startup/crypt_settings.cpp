/*
 * Feeds the cipher its key and IV from the loaded CryptSettings asset, looked up anew on each
 * call, and registers that asset's type and fields.
 */
#include "kestrune/integration/startup/crypt_settings.h"

#include "engine/content/content_loaders.h"
#include "engine/types/type_registry.h"

namespace Kestrune::Cryptography {

std::string CryptSettingsKeyProvider::EncryptKey() const {
    const CryptSettings* s = CryptSettings::Loaded();
    return s ? s->EncryptKey() : std::string();
}

std::string CryptSettingsKeyProvider::EncryptIV() const {
    const CryptSettings* s = CryptSettings::Loaded();
    return s ? s->EncryptIV() : std::string();
}

// Must stay a friend of CryptSettings, because both registered fields are private. The content
// types are registered even when CryptSettings already is.
void RegisterCryptSettingsTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterContentTypes(registry);
    if (registry.Of<CryptSettings>()) return;
    registry.Register<CryptSettings, Engine::SettingsAsset>("Kestrune.Cryptography.CryptSettings")
        .Field("_encryptKey", &CryptSettings::_encryptKey)
        .Field("_encryptIV", &CryptSettings::_encryptIV);
}

}  // namespace Kestrune::Cryptography

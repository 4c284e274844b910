/*
 * Supplies script content and cipher keys by replacing two process-wide providers. ScopedFixture
 * installs both when constructed and sets both to null when destroyed, so two of them must not
 * overlap: the first to end would take the providers away from the other.
 */
#pragma once
// The fixture content folder (tests/fixtures/lua) with "LuaScripts" enciphered under the test key.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kestrune/core/crypto/crypt_key_provider.h"
#include "kestrune/core/lua/script_content.h"

namespace Kestrune::Testing {

// KES_SOURCE_DIR from the environment wins over the path compiled in, so a built test can run
// against a source tree elsewhere.
inline std::string FixtureRoot() {
    const char* src = std::getenv("KES_SOURCE_DIR");
    std::filesystem::path base = src ? std::filesystem::path(src) : std::filesystem::path(KES_TEST_SOURCE_DIR);
    return (base / "tests/fixtures/lua").lexically_normal().string();
}

class FixtureContent final : public IScriptContent {
public:
    std::string LocalURL() const override { return FixtureRoot(); }
    // The match is exact, so a subfolder path or another letter case counts as not enciphered.
    bool IsFolderEnciphered(std::string_view folder) const override { return folder == "LuaScripts"; }
};

class FixtureKeys final : public Cryptography::ICryptKeyProvider {
public:
    std::string EncryptKey() const override { return "K35EKvaw1ljo7xZHFp7QXU=="; }
    std::string EncryptIV() const override { return "AAECAwQFBgcICQoLDA0ODw=="; }
};

// Installs the fixture content and keys for the lifetime of a test.
struct ScopedFixture {
    ScopedFixture() {
        SetScriptContent(std::make_shared<FixtureContent>());
        Cryptography::SetCryptKeyProvider(std::make_shared<FixtureKeys>());
    }
    ~ScopedFixture() {
        SetScriptContent(nullptr);
        Cryptography::SetCryptKeyProvider(nullptr);
    }
};

}  // namespace Kestrune::Testing

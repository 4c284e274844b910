/*
 * Connects start-up's types and providers to the rest of the client. RegisterStartupTypes passes
 * one registry to each registration function in turn. InstallStartupProviders hands the cipher,
 * script, focus and network code small adapters that look up their data when called, so they can
 * be installed before any settings asset has loaded.
 */
#include "kestrune/integration/startup/register_types.h"

#include <memory>

#include "engine/video/video_player.h"
#include "kestrune/core/device/focus_manager.h"
#include "kestrune/core/lua/kes_lua.h"
#include "kestrune/core/lua/script_content.h"
#include "kestrune/network/connect/script_functions.h"
#include "kestrune/integration/startup/audio_focus_channels.h"
#include "kestrune/integration/startup/crypt_settings.h"
#include "kestrune/integration/startup/init_scene.h"
#include "kestrune/integration/startup/main.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/resources/patchscreen/patch_screen_console.h"
#include "kestrune/resources/patchscreen/ui_patch_manager.h"
#include "kestrune/resources/settings/resource_settings.h"

namespace Kestrune {
namespace {

// Tells the script host where local content lies and which folders are enciphered, from the
// resource settings.
class ResourceScriptContent final : public IScriptContent {
public:
    std::string LocalURL() const override { return Resource::KesResource::LocalURL(); }
    bool IsFolderEnciphered(std::string_view folder) const override {
        Resource::ResourceSettings* settings = Resource::ResourceSettings::Loaded();
        // Until the settings are loaded, every folder is reported as not enciphered.
        if (!settings) return false;
        // The first patch whose name equals the folder decides; later entries of the same name are
        // not looked at, and an unlisted folder counts as plain.
        for (const Resource::PatchSettings& patch : settings->GetPatchSettings())
            if (patch.Name() == folder) return patch.Encrypt();
        return false;
    }
};

}  // namespace

void RegisterStartupTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterVideoTypes(registry);
    Cryptography::RegisterCryptSettingsTypes(registry);
    RegisterInitSceneTypes(registry);
    RegisterMainTypes(registry);
    Resource::RegisterUIPatchManagerTypes(registry);
    Resource::RegisterPatchScreenConsoleTypes(registry);
}

void InstallStartupProviders() {
    Cryptography::SetCryptKeyProvider(std::make_shared<Cryptography::CryptSettingsKeyProvider>());
    SetScriptContent(std::make_shared<ResourceScriptContent>());
    FocusManager::SetAudioChannels(std::make_shared<AudioFocusChannels>());
    // The function is looked up by name at call time, so the resolver can be set before the script
    // host starts.
    Network::SetScriptFunctionResolver([](std::string_view name) { return KesLua::GetFunction(name); });
}

}  // namespace Kestrune

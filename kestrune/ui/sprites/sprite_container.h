#pragma once
// SpriteContainer: the asset "SpriteContainer" that lists the UI's sprite atlases by name.
// Initialize indexes them: atlas name -> sprite name -> sprite, the first sprite of a name
// winning; records with the same atlas name add up.
//   {"kind": "settings", "type": "Kestrune.UI.SpriteContainer", "fields": {"_atlaseInfos": [
//     {"_name": "DefaultAtlasName", "_atlas": {"asset": "UI/Common.atlas"}}]}}
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/ref.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_image.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

class SpriteContainer : public Engine::SettingsAsset {
public:
    struct AtlasInfo {
        std::string _name;
        Engine::Ref<Engine::SpriteAtlas> _atlas;

        const std::string& Name() const { return _name; }
    };

    std::vector<AtlasInfo> _atlaseInfos;

    // Builds the lookup table (again, when called again).
    void Initialize();
    bool IsInitialized() const { return initialized_; }
    // None when the table has no such atlas or no such sprite in it (or is not built yet).
    Engine::Sprite* GetSprite(std::string_view atlasName, std::string_view spriteName) const;
    // Gives the image that sprite; a missing atlas or sprite leaves the image unchanged.
    void SetSprite(Engine::SpriteImage& image, std::string_view atlasName, std::string_view spriteName) const;

private:
    std::map<std::string, std::map<std::string, Engine::Ref<Engine::Sprite>, std::less<>>, std::less<>>
        _spriteTable;
    bool initialized_ = false;
};

// Registers SpriteContainer with the engine's sprite types. Idempotent.
void RegisterUiSpritesTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI

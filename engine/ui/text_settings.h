#pragma once
// The text renderer's settings asset ("TextSettings", loaded through the resource hook) and its
// sprite assets: a named list of sprites that sprite tags pick by name or index. A sprite tag
// without an asset uses the settings' default sprite asset; sprite assets are found at
// spriteAssetsPath + their name.
#include <string>
#include <vector>

#include "engine/content/settings_asset.h"

namespace Engine {

class TextSettings : public SettingsAsset {
public:
    static constexpr const char* kPath = "TextSettings";
    std::string defaultSpriteAsset = "Default Sprite Asset";
    std::string spriteAssetsPath = "Sprite Assets/";
};

class TextSpriteAsset : public SettingsAsset {
public:
    std::vector<std::string> spriteNames;
    // Index of the sprite called `name`, -1 when there is none.
    int IndexOf(std::string_view name) const {
        for (size_t i = 0; i < spriteNames.size(); ++i)
            if (spriteNames[i] == name) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace Engine

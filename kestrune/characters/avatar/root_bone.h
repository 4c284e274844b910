#pragma once
// The avatar's root bone name from the loaded character settings ("Bip01" before they are loaded).
#include <string>

#include "kestrune/characters/settings/character_settings.h"

namespace Kestrune::Character {

inline std::string AvatarRootBoneName() {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    return settings ? settings->AvatarRootBoneName() : std::string("Bip01");
}

}  // namespace Kestrune::Character

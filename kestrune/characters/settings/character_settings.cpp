#include "kestrune/characters/settings/character_settings.h"

namespace Kestrune::Character {

std::string CharacterSettings::AvatarRootBoneName() const {
    return _boneSettings.empty() ? std::string("Bip01") : _boneSettings.front().TransformName();
}

}  // namespace Kestrune::Character

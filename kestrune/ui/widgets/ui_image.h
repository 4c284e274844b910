#pragma once
// UIImage: the image widget; shows sprites of the UI root's atlases by name.
#include <string>

#include "engine/ui/sprite_image.h"

namespace Kestrune::UI {

class UIImage : public Engine::SpriteImage {
public:
    // KesUI.SetSprite with the default atlas, or with `atlasName`.
    void LoadSprite(const std::string& spriteName);
    void LoadSprite(const std::string& atlasName, const std::string& spriteName);
};

}  // namespace Kestrune::UI

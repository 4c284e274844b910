/*
 * Shows a sprite by name by passing this image to KesUI::SetSprite, with or without an atlas name.
 */
#include "kestrune/ui/widgets/ui_image.h"

#include "kestrune/ui/root/kes_ui.h"

namespace Kestrune::UI {

void UIImage::LoadSprite(const std::string& spriteName) {
    KesUI::SetSprite(this, spriteName);
}

void UIImage::LoadSprite(const std::string& atlasName, const std::string& spriteName) {
    KesUI::SetSprite(this, atlasName, spriteName);
}

}  // namespace Kestrune::UI

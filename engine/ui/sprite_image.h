#pragma once
// SpriteImage: an image that shows a sprite (or its colour alone without one), filled up to
// fillAmount (0..1) of its rectangle.
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace Engine {

class SpriteImage : public Image {
public:
    Ref<Sprite> sprite;
    float fillAmount = 1;

    // Clamped to 0..1; NaN counts as 0.
    void SetFillAmount(float amount) { fillAmount = amount >= 0 ? (amount <= 1 ? amount : 1) : 0; }
};

}  // namespace Engine

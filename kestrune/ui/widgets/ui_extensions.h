#pragma once
// UIExtensions: colour helpers for texts that scripts call with byte channels (0..255).
#include <cstdint>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_image.h"
#include "engine/ui/text.h"

namespace Kestrune::UI {

struct UIExtensions {
    // The colour := (r, g, b, a) / 255.
    static void SetColor(Engine::Graphic& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The outline colour := (r, g, b, a) and the outline width := 1.
    static void SetOutlineColor(Engine::Text& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The font style flags := fontStyle (Engine::FontStyles).
    static void SetTextFontStyle(Engine::Text& text, uint8_t fontStyle);
    // A colour tween of the graphic to (r, g, b, a) / 255 over `duration` seconds, linked to the
    // graphic (it ends when the graphic goes). Throws std::invalid_argument for a duration that is
    // not a number >= 0.
    static Engine::TweenPtr DOFadeColor(Engine::Graphic& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                        float duration);
    // Tweens of a graphic's colour or alpha (the image widgets' DOColor and DOFade).
    static Engine::TweenPtr DOColor(Engine::Graphic& graphic, Engine::Color color, float duration);
    static Engine::TweenPtr DOFade(Engine::Graphic& graphic, float alpha, float duration);
    // A tween of an image's fill amount (clamped to 0..1 as it is written).
    static Engine::TweenPtr DOFillAmount(Engine::SpriteImage& image, float amount, float duration);
};

}  // namespace Kestrune::UI

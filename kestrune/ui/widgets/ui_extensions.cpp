/*
 * Sets the colours, outline and font style of texts, and builds tweens that change a graphic's
 * colour, alpha or fill over time. Byte channels are divided by 255 before they reach a float
 * colour. The three base tweens share one pattern: a weak reference read and written by two
 * lambdas, a checked duration, and a link to the target. DOFadeColor converts its bytes and hands
 * over to DOColor.
 */
#include "kestrune/ui/widgets/ui_extensions.h"

#include <stdexcept>
#include <string>

#include "engine/core/ref.h"
#include "engine/tween/tween_runner.h"

namespace Kestrune::UI {

namespace {

Engine::Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return Engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

float Checked(float duration, const char* member) {
    // Written as a negated >= so that NaN is refused too; duration < 0 would let it pass.
    if (!(duration >= 0))
        throw std::invalid_argument(std::string(member) + ": the duration " + std::to_string(duration) +
                                    " is not a number >= 0");
    return duration;
}

}  // namespace

void UIExtensions::SetColor(Engine::Graphic& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    text.color = FromBytes(r, g, b, a);
}

void UIExtensions::SetOutlineColor(Engine::Text& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The outline colour is kept as bytes, so there is no division by 255 here.
    text.outlineColor = Engine::Color32(r, g, b, a);
    text.outlineWidth = 1.0f;
    text.SetVerticesDirty();
}

void UIExtensions::SetTextFontStyle(Engine::Text& text, uint8_t fontStyle) {
    text.fontStyle = fontStyle;
    text.SetVerticesDirty();
}

Engine::TweenPtr UIExtensions::DOColor(Engine::Graphic& graphic, Engine::Color color, float duration) {
    // The lambdas outlive this call, so they hold a weak reference: once the graphic is gone the
    // getter yields a default and the setter does nothing.
    Engine::Ref<Engine::Graphic> ref(&graphic);
    auto tween = Engine::Tweens::To([ref]() { return ref ? ref->color : Engine::Color(); },
                                    [ref](Engine::Color c) {
                                        if (Engine::Graphic* g = ref.Get()) g->color = c;
                                    },
                                    color, Checked(duration, "DOColor"));
    tween->SetLink(&graphic);
    return tween;
}

Engine::TweenPtr UIExtensions::DOFade(Engine::Graphic& graphic, float alpha, float duration) {
    Engine::Ref<Engine::Graphic> ref(&graphic);
    auto tween = Engine::Tweens::To([ref]() { return ref ? ref->color.a : 0.0f; },
                                    [ref](float a) {
                                        if (Engine::Graphic* g = ref.Get()) g->color.a = a;
                                    },
                                    alpha, Checked(duration, "DOFade"));
    tween->SetLink(&graphic);
    return tween;
}

Engine::TweenPtr UIExtensions::DOFillAmount(Engine::SpriteImage& image, float amount, float duration) {
    Engine::Ref<Engine::SpriteImage> ref(&image);
    auto tween = Engine::Tweens::To([ref]() { return ref ? ref->fillAmount : 0.0f; },
                                    [ref](float a) {
                                        if (Engine::SpriteImage* i = ref.Get()) i->SetFillAmount(a);
                                    },
                                    amount, Checked(duration, "DOFillAmount"));
    tween->SetLink(&image);
    return tween;
}

Engine::TweenPtr UIExtensions::DOFadeColor(Engine::Graphic& text, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                           float duration) {
    // Checked here first so that the exception names DOFadeColor; DOColor's own check would name
    // DOColor.
    return DOColor(text, FromBytes(r, g, b, a), Checked(duration, "DOFadeColor"));
}

}  // namespace Kestrune::UI

#pragma once
// UIEasyCommand: small authored commands for animation events and event lists: colours and
// alphas of a text, image and raw image, placements of a rectangle and sprites of an image, each
// taken from an authored table by index. Each does nothing when its target is none or
// destroyed, or the index is out of range.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "kestrune/ui/widgets/ui_image.h"

namespace Kestrune::UI {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    Engine::Color ToColor() const { return Engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};

class UIEasyCommand : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Graphic> _Text;  // the UIText (any graphic serves)
    Engine::Ref<UIImage> _Image;
    Engine::Ref<Engine::Graphic> _RawImage;
    std::vector<Color32> _Colors;
    Engine::Ref<Engine::RectTransform> _RectTransform;
    std::vector<Engine::Vector2> _Vector2;
    std::vector<Engine::Ref<Engine::Sprite>> _Sprites;

    void SetTextColor(int index) { SetColor(_Text.Get(), index); }
    void SetImageColor(int index) { SetColor(_Image.Get(), index); }
    void SetRawImageColor(int index) { SetColor(_RawImage.Get(), index); }
    void SetTextAlpha(float alpha) { SetAlpha(_Text.Get(), alpha); }
    void SetImageAlpha(float alpha) { SetAlpha(_Image.Get(), alpha); }
    void SetRawImageAlpha(float alpha) { SetAlpha(_RawImage.Get(), alpha); }
    void SetAnchoredPosition(int index);
    void SetPivot(int index);
    void SetOffsetMax(int index);
    void SetOffsetMin(int index);
    void SetSize(int index);
    void SetImageSprite(int index);

private:
    void SetColor(Engine::Graphic* graphic, int index);
    static void SetAlpha(Engine::Graphic* graphic, float alpha);
    const Engine::Vector2* VectorAt(int index) const;
};

}  // namespace Kestrune::UI

#pragma once
// UIRectTransformHelper: switches the anchored position, size or scale of its rectangle among
// authored values by index (an index out of range does nothing).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

struct RectTransformData {
    struct PositionData {
        Engine::Vector2 Pos;
    };
    struct SizeData {
        float Width = 0;
        float Height = 0;
    };
    struct ScaleData {
        Engine::Vector2 Scale{1, 1};
    };
    PositionData Position;
    SizeData Size;
    ScaleData Scale;
};

class UIRectTransformHelper : public Engine::Behaviour {
public:
    std::vector<RectTransformData> UIRectransforms;

    void SwitchAnchoredPosition(int index);
    void SwitchSize(int index);
    // Local scale := (x, y, 1): a z scale of 0 would make the rectangle's matrix singular and
    // every hit test on it and its children land at its origin.
    void SwitchScale(int index);

private:
    const RectTransformData* At(int index) const;
    Engine::RectTransform* Rect();
    Engine::Ref<Engine::RectTransform> _rect;
};

}  // namespace Kestrune::UI

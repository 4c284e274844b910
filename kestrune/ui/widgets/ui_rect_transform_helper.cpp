/*
 * Applies one part of an authored entry (position, size or scale) to the rectangle on the same
 * object, leaving the other parts alone.
 */
#include "kestrune/ui/widgets/ui_rect_transform_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Kestrune::UI {

// Null for a negative index or one past the end, which the Switch methods take as nothing to do.
const RectTransformData* UIRectTransformHelper::At(int index) const {
    return index >= 0 && index < static_cast<int>(UIRectransforms.size()) ? &UIRectransforms[index] : nullptr;
}

Engine::RectTransform* UIRectTransformHelper::Rect() {
    // Looked up on first use and again whenever the cached reference is empty.
    if (!_rect) _rect = gameObject()->GetComponent<Engine::RectTransform>();
    return _rect.Get();
}

void UIRectTransformHelper::SwitchAnchoredPosition(int index) {
    const RectTransformData* d = At(index);
    Engine::RectTransform* rt = d ? Rect() : nullptr;
    if (rt) rt->anchoredPosition = d->Position.Pos;
}

void UIRectTransformHelper::SwitchSize(int index) {
    const RectTransformData* d = At(index);
    Engine::RectTransform* rt = d ? Rect() : nullptr;
    if (rt) rt->sizeDelta = Engine::Vector2(d->Size.Width, d->Size.Height);
}

void UIRectTransformHelper::SwitchScale(int index) {
    const RectTransformData* d = At(index);
    Engine::RectTransform* rt = d ? Rect() : nullptr;
    if (rt) rt->transform()->SetLocalScale(Engine::Vector3(d->Scale.Scale.x, d->Scale.Scale.y, 1));
}

}  // namespace Kestrune::UI

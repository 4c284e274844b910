#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Engine {

RectTransform* ScrollRect::View() {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

Rect ScrollRect::WorldRect(RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

Vector2 ScrollRect::ClampOffset(const Rect& view, Rect r) const {
    // Content smaller than the view counts as view-sized around its pivot.
    const RectTransform* ct = content.Get();
    for (int axis = 0; axis < 2; ++axis) {
        const float viewSize = axis == 0 ? view.width : view.height;
        float& size = axis == 0 ? r.width : r.height;
        float& pos = axis == 0 ? r.x : r.y;
        if (size < viewSize) {
            pos -= (viewSize - size) * ct->pivot[axis];
            size = viewSize;
        }
    }
    Vector2 offset;
    if (horizontal) {
        if (r.xMin() > view.xMin()) offset.x = view.xMin() - r.xMin();
        else if (r.xMax() < view.xMax()) offset.x = view.xMax() - r.xMax();
    }
    if (vertical) {
        if (r.yMin() > view.yMin()) offset.y = view.yMin() - r.yMin();
        else if (r.yMax() < view.yMax()) offset.y = view.yMax() - r.yMax();
    }
    return offset;
}

void ScrollRect::MoveContent(Vector2 worldOffset) {
    RectTransform* ct = content.Get();
    RectTransform* view = View();
    if (!ct || !view) return;
    if (!horizontal) worldOffset.x = 0;
    if (!vertical) worldOffset.y = 0;
    const Rect viewRect = WorldRect(*view);
    Rect moved = WorldRect(*ct);
    moved.x += worldOffset.x, moved.y += worldOffset.y;
    worldOffset += ClampOffset(viewRect, moved);
    Transform* parent = ct->transform()->parent();
    const Vector3 scale = parent ? parent->lossyScale() : Vector3::one;
    const Vector2 local(scale.x != 0 ? worldOffset.x / scale.x : 0, scale.y != 0 ? worldOffset.y / scale.y : 0);
    if (local == Vector2::zero) return;
    ct->anchoredPosition += local;
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() {
    RectTransform* ct = content.Get();
    RectTransform* view = View();
    if (!ct || !view) return Vector2::zero;
    const Rect v = WorldRect(*view), c = WorldRect(*ct);
    Vector2 n;
    if (c.width > v.width) n.x = std::clamp((v.xMin() - c.xMin()) / (c.width - v.width), 0.0f, 1.0f);
    if (c.height > v.height) n.y = std::clamp((v.yMin() - c.yMin()) / (c.height - v.height), 0.0f, 1.0f);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    RectTransform* ct = content.Get();
    RectTransform* view = View();
    if (!ct || !view) return;
    const Rect v = WorldRect(*view), c = WorldRect(*ct);
    Vector2 offset;
    if (c.width > v.width) offset.x = (v.xMin() - std::clamp(position.x, 0.0f, 1.0f) * (c.width - v.width)) - c.xMin();
    if (c.height > v.height) offset.y = (v.yMin() - std::clamp(position.y, 0.0f, 1.0f) * (c.height - v.height)) - c.yMin();
    MoveContent(offset);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !content) return;
    dragging_ = true;
    pointerStart_ = eventData.position;
    Rect c = WorldRect(*content);
    contentStart_ = c.position();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != InputButton::Left || !content) return;
    const Vector2 target = contentStart_ + (eventData.position - pointerStart_);
    MoveContent(target - WorldRect(*content).position());
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    MoveContent(delta * scrollSensitivity);
}

}  // namespace Engine

/*
 * Moves the content by comparing two boxes, view and content, both measured in the space of the
 * content's parent. CalculateOffset turns the boxes into the correction that brings content back
 * in range, and dragging, the wheel and the late step apply it in their own ways. Their moves and
 * the normalized setters end in SetContentAnchoredPosition, which holds locked axes and reports
 * changes. While a drag lasts, LateUpdate samples the velocity that it later uses for the glide.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace Engine {

RectTransform* ScrollRect::viewRect() {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

// Folds the four corners into an axis-aligned box, which also holds when the rectangle is rotated
// against the content's parent. Without a parent the world coordinates are used as they are.
ScrollRect::Box ScrollRect::BoundsOf(RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    Transform* space = content ? content->transform()->parent() : nullptr;
    Vector2 lo(INFINITY, INFINITY), hi(-INFINITY, -INFINITY);
    for (Vector3 w : c) {
        const Vector3 p = space ? space->InverseTransformPoint(w) : w;
        lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

ScrollRect::Box ScrollRect::viewBounds() {
    RectTransform* v = viewRect();
    return v ? BoundsOf(*v) : Box{};
}

ScrollRect::Box ScrollRect::contentBounds() {
    RectTransform* ct = content.Get();
    if (!ct) return {};
    Box b = BoundsOf(*ct);
    // Content smaller than the view counts as view-sized around its pivot.
    const Box view = viewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float missing = view.size[axis] - b.size[axis];
        if (missing > 0) {
            // Grows the box so that the pivot keeps its relative place. With view 200, content 100
            // and pivot 0, the centre moves by +50 and the left edge stays put.
            b.center[axis] -= missing * (ct->pivot[axis] - 0.5f);
            b.size[axis] = view.size[axis];
        }
    }
    return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Box view = viewBounds(), c = contentBounds();
    const Vector2 lo = c.min() + delta, hi = c.max() + delta;
    const bool moves[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!moves[axis]) continue;
        // Content is at least view-sized here, so gaps at both ends cannot occur together and one
        // branch is enough. With the view at 0 to 100 and content moved to 20 to 320, the offset
        // is -20.
        if (lo[axis] > view.min()[axis])
            offset[axis] = view.min()[axis] - lo[axis];
        else if (hi[axis] < view.max()[axis])
            offset[axis] = view.max()[axis] - hi[axis];
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows with the pull but stays below viewSize: a pull of 100 in a view of 100 gives about
    // 35.5. The sign follows the pull.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* ct = content.Get();
    if (!ct) return;
    // Locked axes are restored before the comparison, so a move along a locked axis alone raises
    // no event.
    if (!horizontal) position.x = ct->anchoredPosition.x;
    if (!vertical) position.y = ct->anchoredPosition.y;
    if (position == ct->anchoredPosition) return;
    ct->anchoredPosition = position;
    onValueChanged.Invoke(normalizedPosition());
}

// The share of the hidden length lying before the view. View 0 to 100 and content -50 to 250 give
// 50 / 200 = 0.25. Overstretched content reports 0 or 1.
Vector2 ScrollRect::normalizedPosition() {
    if (!content) return Vector2::zero;
    const Box v = viewBounds(), c = contentBounds();
    Vector2 n;
    for (int axis = 0; axis < 2; ++axis)
        if (c.size[axis] > v.size[axis])
            n[axis] = std::clamp((v.min()[axis] - c.min()[axis]) / (c.size[axis] - v.size[axis]), 0.0f, 1.0f);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    RectTransform* ct = content.Get();
    if (!ct) return;
    const Box v = viewBounds(), c = contentBounds();
    Vector2 target = ct->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = c.size[axis] - v.size[axis];
        if (hidden <= 0) continue;
        // Inverts normalizedPosition: 0.25 with 200 hidden puts the content's lower edge 50 below
        // the view's, and the difference to the present edge is the shift.
        const float wantedMin = v.min()[axis] - std::clamp(position[axis], 0.0f, 1.0f) * hidden;
        target[axis] += wantedMin - c.min()[axis];
    }
    SetContentAnchoredPosition(target);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(Vector2(value, normalizedPosition().y));
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(Vector2(normalizedPosition().x, value));
}

Vector2 ScrollRect::PointerInContentSpace(Vector2 screenPosition) {
    Transform* space = content ? content->transform()->parent() : nullptr;
    if (!space) return screenPosition;
    const Vector3 p = space->InverseTransformPoint(Vector3(screenPosition.x, screenPosition.y, 0));
    return Vector2(p.x, p.y);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    velocity = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !content || !isActiveAndEnabled()) return;
    dragging_ = true;
    pointerStart_ = PointerInContentSpace(eventData.position);
    contentStart_ = content->anchoredPosition;
    // Keeps the first velocity sample from including movement made before the drag.
    prevPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != InputButton::Left || !content) return;
    const Vector2 pointerDelta = PointerInContentSpace(eventData.position) - pointerStart_;
    // Measured from the start of the drag, not summed per event, so the resistance applied below
    // never accumulates.
    Vector2 position = contentStart_ + pointerDelta;
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The offset has already put the content at the end; subtracting the damped pull lets it
        // out again by a smaller amount.
        const Box view = viewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], view.size[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!content || !isActiveAndEnabled()) return;
    Vector2 delta = eventData.scrollDelta;
    // Turns the wheel's vertical sign around: a positive scroll moves the content down and shows
    // what lies above.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // With a single free axis, the stronger wheel direction drives it.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // The wheel never pulls past an end; a spring brings elastic content back.
    delta *= scrollSensitivity;
    if (movementType != MovementType::Unrestricted) delta += CalculateOffset(delta);
    SetContentAnchoredPosition(content->anchoredPosition + delta);
}

void ScrollRect::LateUpdate() {
    RectTransform* ct = content.Get();
    if (!ct) return;
    const float dt = static_cast<float>(Time::unscaledDeltaTime());
    // The velocity sample below divides by dt.
    if (dt <= 0) return;
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && (offset != Vector2::zero || velocity != Vector2::zero)) {
        Vector2 position = ct->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                // The spring aims at the in-range position; the lower bound keeps the smoothing
                // time above zero.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   std::max(elasticity, 0.0001f), INFINITY, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity[axis] = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135, a speed of 1000
                // is about 135 after one second.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - ct->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        const Vector2 newVelocity = (ct->anchoredPosition - prevPosition_) / dt;
        // Blends samples to even out jerky pointer motion; a dt of 0.02 takes in 20% of the new
        // one.
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
    }
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    // Stored last, so the next sample covers only movement made after this step.
    prevPosition_ = ct->anchoredPosition;
}

}  // namespace Engine

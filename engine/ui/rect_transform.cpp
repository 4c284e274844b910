/*
 * Turns anchors, pivot, offsets and size into a rectangle around the pivot and a transform
 * position. The size is computed on demand by walking up the parent rectangles, while ApplyLayout
 * writes positions from the topmost rectangle down. The corner and screen-point queries call
 * ApplyLayout first, because they go through the transform's matrices.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace Engine {

// Moves the lower left corner and keeps the upper right one in place. Raising x by 10 on a width
// of 100 with pivot 0.5 gives width 90 and shifts the pivot by 5.
void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
}

// Only the direct parent counts; a parent without a RectTransform ends the chain.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vector2::zero;
}

Rect RectTransform::rect() const {
    Vector2 size = sizeDelta;
    if (parentRect()) {
        const Vector2 span = anchorMax - anchorMin;
        // Anchors 0.25 to 0.75 in a parent 400 wide give 200, and a sizeDelta of -20 makes that
        // 180.
        size += Vector2::Scale(span, ParentSize());
    } else if (const Canvas* canvas = gameObject()->GetComponent<Canvas>();
               canvas && canvas->IsScreenSpace()) {
        const float scale = canvas->scaleFactor();
        // Here sizeDelta is ignored: a 1920-pixel screen at scale 2 is 960 units wide.
        size = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scale;
    }
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

void RectTransform::ApplyRootLayout() {
    Transform* t = transform();
    const Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->IsScreenSpace() || t->parent()) return;
    // A screen-space root canvas: pivot at its place on the screen, scaled to pixels.
    const float scale = canvas->scaleFactor();
    const Rect r = rect();
    // Puts the canvas's lower left corner at the origin, so that positions below it come out in
    // screen pixels.
    t->SetLocalPosition(Vector3(-r.x * scale, -r.y * scale, 0));
    t->SetLocalScale(Vector3(scale, scale, scale));
    t->SetLocalRotation(Quaternion::identity);
}

void RectTransform::ApplyLayout() {
    RectTransform* parent = parentRect();
    if (!parent) {
        ApplyRootLayout();
        return;
    }
    parent->ApplyLayout();
    const Rect pr = parent->rect();
    const Vector2 lo = pr.min() + Vector2::Scale(anchorMin, pr.size());
    const Vector2 hi = pr.min() + Vector2::Scale(anchorMax, pr.size());
    // The pivot picks a point between the two anchors: anchors at -100 and 100 with pivot 0.5 give
    // 0, to which the anchored position is added.
    const Vector2 reference = lo + Vector2::Scale(hi - lo, pivot);
    const Vector2 local = reference + anchoredPosition;
    Transform* t = transform();
    const Vector3 old = t->localPosition();
    // Layout decides only x and y; the depth set on the transform is kept.
    t->SetLocalPosition(Vector3(local.x, local.y, old.z));
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) {
    ApplyLayout();
    const Rect r = rect();
    const Matrix4x4 m = transform()->localToWorldMatrix();
    // The order is lower left, upper left, upper right, lower right.
    corners[0] = m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0));
    corners[1] = m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0));
    corners[2] = m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0));
    corners[3] = m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0));
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 screenPoint) {
    ApplyLayout();
    const Vector3 local =
        transform()->worldToLocalMatrix().MultiplyPoint3x4(Vector3(screenPoint.x, screenPoint.y, 0));
    return Vector2(local.x, local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) {
    const Rect r = rect();
    const Vector2 p = ScreenPointToLocal(screenPoint);
    // Edges inclusive on both sides, so a rectangle's corners and borders are inside.
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Vector2 RectTransform::ScreenCenter() {
    Vector3 c[4];
    GetWorldCorners(c);
    // The midpoint of two opposite corners is the centre even when the rectangle is rotated.
    return Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
}

}  // namespace Engine

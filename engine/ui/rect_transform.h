#pragma once
// RectTransform: the rectangle of a UI object, laid out in its parent's rectangle by anchors
// (fractions of the parent), a pivot (fraction of itself), an anchored position (pivot offset
// from the anchor reference point) and a size delta (size beyond the anchors' span). Layout
// writes the local x and y of the object's Transform; z, rotation and scale stay the
// Transform's own. The root rectangle of a screen-space canvas covers the screen, so world
// coordinates under it are screen pixels.
#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The lower-left and upper-right corners relative to the anchors; setting one moves that
    // corner and keeps the other.
    Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2(1, 1) - pivot); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The rectangle relative to the pivot, in local units.
    Rect rect() const;
    // The parent's RectTransform (none at a layout root).
    RectTransform* parentRect() const;
    // Writes the laid-out local x, y of this object and of its RectTransform ancestors.
    void ApplyLayout();
    // Corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 corners[4]);
    // The screen point in the rectangle's local space (the rectangle's plane, z ignored).
    Vector2 ScreenPointToLocal(Vector2 screenPoint);
    bool ContainsScreenPoint(Vector2 screenPoint);
    // The centre of the rectangle in screen pixels.
    Vector2 ScreenCenter();

private:
    Vector2 ParentSize() const;
    void ApplyRootLayout();
};

}  // namespace Engine

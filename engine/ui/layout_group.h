#pragma once
// Layout: layout elements, the horizontal, vertical, grid and wrapping flow layout groups and the
// content size fitter. Layout runs on request (LayoutRebuilder::ForceRebuildLayoutImmediate):
// children first, then each group places its laid-out children (active, not ignoring layout)
// inside its rectangle minus its padding, and a fitter sizes its rectangle to the preferred size.
//
// A child's preferred size: its LayoutElement's preferred (else min) width/height when set
// (>= 0); else, for a child that is a layout group, the group's preferred size; else, for a
// text, its preferred size; else its current rectangle size. A LayoutElement's min size raises
// the preferred one. Groups do not resize children unless childControlWidth/Height is on.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    // -1: not set.
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size this group needs for its children (padding included).
    virtual Vector2 PreferredSize() = 0;
    // Places the children in the group's rectangle.
    virtual void SetLayout() = 0;

protected:
    // Active children with a rectangle that do not ignore layout, in child order.
    std::vector<RectTransform*>& LayoutChildren();
    RectTransform* Rect();
    // Places a child's rectangle with its top-left corner at (x, y) below the parent's top-left
    // corner (y grows downward), anchoring it to the top left.
    static void PlaceTopLeft(RectTransform& child, float x, float y, Vector2 size);
    // Offsets of the children's block inside the free space by childAlignment.
    Vector2 AlignmentOffset(Vector2 freeSpace) const;

private:
    std::vector<RectTransform*> children_;  // storage reused
};

struct LayoutUtility {
    static Vector2 GetPreferredSize(RectTransform& rect);
    static float GetMinHeight(RectTransform& rect);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    Vector2 PreferredSize() override;
    void SetLayout() override;

protected:
    virtual bool Vertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool Vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool Vertical() const override { return true; }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1 is used

    Vector2 PreferredSize() override;
    void SetLayout() override;
    // Columns and rows for `count` children in the current rectangle.
    void GridSize(int count, int& columns, int& rows);
};

// Places children left to right and wraps to a new line when the next one would pass the right
// edge (a child wider than the line gets a line of its own).
class FlowLayoutGroup : public LayoutGroup {
public:
    float SpacingX = 0;
    float SpacingY = 0;

    Vector2 PreferredSize() override;
    void SetLayout() override;

private:
    // Lays the children out for the given inner width; with place, also moves them.
    Vector2 Flow(float innerWidth, bool place);
};

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

struct LayoutRebuilder {
    // Lays out `root` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace Engine

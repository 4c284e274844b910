/*
 * Measures and places the children of layout groups in one recursive pass over the rectangles.
 * Rebuild handles the children first, then lets a fitter size the rectangle, then has the group
 * place its children inside that final size. Measuring goes through LayoutUtility, which asks a
 * nested group for its PreferredSize and so recurses down the tree. Each group collects its
 * children into its own reused list, and positions are computed from the top left with y growing
 * downward before PlaceTopLeft converts them to anchored positions.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Engine {

namespace {

bool IgnoresLayout(const GameObject& go) {
    const LayoutElement* e = go.GetComponent<LayoutElement>();
    return e && e->enabled() && e->ignoreLayout;
}

}  // namespace

RectTransform* LayoutGroup::Rect() {
    return gameObject()->GetComponent<RectTransform>();
}

// The returned list is the group's own storage and is refilled by the next call on the same group.
// Measuring a nested group while iterating is fine, because that group fills its own list.
std::vector<RectTransform*>& LayoutGroup::LayoutChildren() {
    children_.clear();
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* go = t->GetChild(i)->gameObject();
        if (!go->activeSelf() || IgnoresLayout(*go)) continue;
        if (RectTransform* rt = go->GetComponent<RectTransform>()) children_.push_back(rt);
    }
    return children_;
}

// The anchored position refers to the pivot, so the pivot's share of the size is added to the
// corner. A 100 by 40 child with pivot (0.5, 0.5) at x 10, y 20 gets (60, -40).
void LayoutGroup::PlaceTopLeft(RectTransform& child, float x, float y, Vector2 size) {
    child.anchorMin = child.anchorMax = Vector2(0, 1);
    child.anchoredPosition = Vector2(x + size.x * child.pivot.x, -y - size.y * (1 - child.pivot.y));
}

Vector2 LayoutGroup::AlignmentOffset(Vector2 freeSpace) const {
    // The value is read as row * 3 + column in a 3 by 3 grid. Value 5 is row 1, column 2, so free
    // space (40, 20) gives the offset (40, 10). Negative free space counts as zero, which keeps an
    // overflowing block at the left and top padding.
    const int a = static_cast<int>(childAlignment);
    const float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    return Vector2(std::max(0.0f, freeSpace.x) * fx, std::max(0.0f, freeSpace.y) * fy);
}

Vector2 LayoutUtility::GetPreferredSize(RectTransform& rect) {
    GameObject* go = rect.gameObject();
    Vector2 size = rect.rect().size();
    // An enabled group takes precedence over a text on the same object; with neither, the current
    // rectangle size stands.
    if (LayoutGroup* group = go->GetComponent<LayoutGroup>(); group && group->enabled())
        size = group->PreferredSize();
    else if (const Text* text = go->GetComponent<Text>(); text && text->enabled())
        size = text->GetPreferredValues(
            text->horizontalOverflow == HorizontalWrapMode::Wrap ? rect.rect().width : 0);
    // Each axis is overridden on its own, and the minimum is applied last so that it also raises
    // an explicit preferred size: preferred 50 with minimum 80 gives 80.
    if (const LayoutElement* e = go->GetComponent<LayoutElement>(); e && e->enabled()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
        if (e->minWidth >= 0) size.x = std::max(size.x, e->minWidth);
        if (e->minHeight >= 0) size.y = std::max(size.y, e->minHeight);
    }
    return size;
}

float LayoutUtility::GetMinHeight(RectTransform& rect) {
    const LayoutElement* e = rect.gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() && e->minHeight >= 0 ? e->minHeight : 0;
}

// Sums the sizes along the group's axis and takes the largest across it. Vertical children of 100
// by 20 and 60 by 30 with spacing 5 and padding 10 on each side need 120 by 75.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    const bool v = Vertical();
    float along = 0, across = 0;
    const auto& children = LayoutChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        const Vector2 s = LayoutUtility::GetPreferredSize(*children[i]);
        along += (v ? s.y : s.x) + (i > 0 ? spacing : 0);
        across = std::max(across, v ? s.x : s.y);
    }
    return v ? Vector2(across + padding.horizontal(), along + padding.vertical())
             : Vector2(along + padding.horizontal(), across + padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform* self = Rect();
    if (!self) return;
    const bool v = Vertical();
    const Vector2 inner(self->rect().width - padding.horizontal(), self->rect().height - padding.vertical());
    auto& children = LayoutChildren();
    // Sizes first (controlled or kept), then the block placed by the alignment.
    float along = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        Vector2 s = LayoutUtility::GetPreferredSize(c);
        // Only the axis across the group is stretched: a vertical group reads the width flag, a
        // horizontal one the height flag. The stretched value reaches the child only when the
        // matching childControl flag is on.
        if (v ? childForceExpandWidth : childForceExpandHeight) (v ? s.x : s.y) = v ? inner.x : inner.y;
        // Equal anchors remove the parent's share of the size, so sizeDelta alone is the child's
        // size when it is read back below.
        c.anchorMin = c.anchorMax = Vector2(0, 1);
        if (childControlWidth) c.sizeDelta.x = s.x;
        if (childControlHeight) c.sizeDelta.y = s.y;
        const Vector2 size = c.rect().size();
        along += (v ? size.y : size.x) + (i > 0 ? spacing : 0);
    }
    float pos = 0;
    for (RectTransform* c : children) {
        const Vector2 s = c->rect().size();
        // Along the axis the free space is that of the whole block, so it is the same for each
        // child; across it, each child is aligned by itself. In a vertical group of inner size 200
        // by 300, two children 100 high with spacing 10 leave 90 free, so centring starts the
        // block at 45.
        const Vector2 free =
            v ? Vector2(inner.x - s.x, inner.y - along) : Vector2(inner.x - along, inner.y - s.y);
        const Vector2 off = AlignmentOffset(free);
        PlaceTopLeft(*c, padding.left + off.x + (v ? 0 : pos), padding.top + off.y + (v ? pos : 0), s);
        pos += (v ? s.y : s.x) + spacing;
    }
}

void GridLayoutGroup::GridSize(int count, int& columns, int& rows) {
    const int n = std::max(1, constraintCount);
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    if (constraint == Constraint::FixedColumnCount) {
        columns = n;
        // Division rounding up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        rows = (count + n - 1) / n;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = n;
        columns = (count + n - 1) / n;
    } else {
        RectTransform* self = Rect();
        // The last cell has no gap after it, so one spacing is added before dividing. Inner width
        // 320 with cells of 100 and spacing 10 fits 330 / 110 = 3 columns, where 320 / 110 would
        // give 2.
        const float width = self ? self->rect().width - padding.horizontal() + spacing.x : 0;
        columns = stepX > 0 ? std::max(1, static_cast<int>(std::floor(width / stepX))) : 1;
        // Filling column by column, the height decides the rows, and the columns taken from the
        // width are replaced by as many as the children need.
        if (startAxis == Axis::Vertical) {
            const float height = self ? self->rect().height - padding.vertical() + spacing.y : 0;
            rows = stepY > 0 ? std::max(1, static_cast<int>(std::floor(height / stepY))) : 1;
            columns = (count + rows - 1) / rows;
        } else {
            rows = (count + columns - 1) / columns;
        }
    }
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
}

Vector2 GridLayoutGroup::PreferredSize() {
    int columns = 0, rows = 0;
    GridSize(static_cast<int>(LayoutChildren().size()), columns, rows);
    return Vector2(padding.horizontal() + columns * cellSize.x + std::max(0, columns - 1) * spacing.x,
                   padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y);
}

void GridLayoutGroup::SetLayout() {
    RectTransform* self = Rect();
    if (!self) return;
    auto& children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    int columns = 0, rows = 0;
    GridSize(count, columns, rows);
    if (count == 0) return;
    const bool byRow = startAxis == Axis::Horizontal;
    // A single partly filled line counts only its occupied cells, so 2 children in a 5-column grid
    // are aligned as a block 2 cells wide.
    const int usedColumns = byRow ? std::min(columns, count) : columns;
    const int usedRows = byRow ? rows : std::min(rows, count);
    const Vector2 block(usedColumns * cellSize.x + std::max(0, usedColumns - 1) * spacing.x,
                        usedRows * cellSize.y + std::max(0, usedRows - 1) * spacing.y);
    const Vector2 off = AlignmentOffset(Vector2(self->rect().width - padding.horizontal() - block.x,
                                                self->rect().height - padding.vertical() - block.y));
    const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        int col = byRow ? i % std::max(1, columns) : i / std::max(1, rows);
        int row = byRow ? i / std::max(1, columns) : i % std::max(1, rows);
        // Mirroring uses the occupied block, not the full grid: with 3 used columns, column 0
        // becomes 2.
        if (right) col = usedColumns - 1 - col;
        if (bottom) row = usedRows - 1 - row;
        RectTransform& c = *children[static_cast<size_t>(i)];
        c.anchorMin = c.anchorMax = Vector2(0, 1);
        c.sizeDelta = cellSize;
        PlaceTopLeft(c, padding.left + off.x + col * (cellSize.x + spacing.x),
                     padding.top + off.y + row * (cellSize.y + spacing.y), cellSize);
    }
}

// Measuring and placing share this loop, so both wrap at the same children.
Vector2 FlowLayoutGroup::Flow(float innerWidth, bool place) {
    std::vector<RectTransform*>& list = LayoutChildren();
    float x = 0, y = 0, lineHeight = 0, widest = 0;
    size_t lineStart = 0;
    auto flushLine = [&](size_t end, float lineWidth) {
        if (!place) return;
        // A line's width is known only once it is complete, so its children are placed here and
        // not as they are met. The free height is passed as zero, so lines stack from the top
        // padding whatever the vertical alignment.
        const float shift = AlignmentOffset(Vector2(innerWidth - lineWidth, 0)).x;
        float cx = 0;
        for (size_t k = lineStart; k < end; ++k) {
            RectTransform& c = *list[k];
            const Vector2 s = c.rect().size();
            PlaceTopLeft(c, padding.left + shift + cx, padding.top + y, s);
            cx += s.x + SpacingX;
        }
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const Vector2 s = LayoutUtility::GetPreferredSize(*list[i]);
        if (place) {
            list[i]->anchorMin = list[i]->anchorMax = Vector2(0, 1);
            // The preferred size is written without any control flag, and flushLine reads it back
            // as the child's size.
            list[i]->sizeDelta = s;
        }
        // The first child of a line never wraps, which stops an overwide child from producing an
        // empty line. With width 200, spacing 10 and children 90, 90 and 50, the first two take
        // 190 and the third would reach 250, so it wraps.
        if (i > lineStart && x + SpacingX + s.x > innerWidth) {
            // The finished line must be placed before y and lineStart move on, since flushLine
            // reads both.
            flushLine(i, x);
            widest = std::max(widest, x);
            y += lineHeight + SpacingY;
            x = 0;
            lineHeight = 0;
            lineStart = i;
        }
        x += (i > lineStart ? SpacingX : 0) + s.x;
        lineHeight = std::max(lineHeight, s.y);
    }
    if (!list.empty()) {
        flushLine(list.size(), x);
        widest = std::max(widest, x);
        y += lineHeight;
    }
    return Vector2(widest + padding.horizontal(), y + padding.vertical());
}

Vector2 FlowLayoutGroup::PreferredSize() {
    RectTransform* self = Rect();
    return Flow(self ? self->rect().width - padding.horizontal() : 0, false);
}

void FlowLayoutGroup::SetLayout() {
    if (RectTransform* self = Rect()) Flow(self->rect().width - padding.horizontal(), true);
}

namespace {

void Rebuild(RectTransform& rect) {
    Transform* t = rect.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (RectTransform* c = t->GetChild(i)->gameObject()->GetComponent<RectTransform>())
            if (c->gameObject()->activeSelf()) Rebuild(*c);
    GameObject* go = rect.gameObject();
    if (const ContentSizeFitter* fit = go->GetComponent<ContentSizeFitter>(); fit && fit->enabled()) {
        const Vector2 preferred = LayoutUtility::GetPreferredSize(rect);
        // The rectangle's size is sizeDelta plus the part of the parent spanned by the anchors, so
        // that part is subtracted. Anchors 0 to 0.5 in a parent 400 wide span 200; a preferred
        // width of 250 then needs a sizeDelta of 50.
        const Vector2 span = rect.parentRect() ? Vector2::Scale(rect.anchorMax - rect.anchorMin,
                                                                rect.parentRect()->rect().size())
                                               : Vector2::zero;
        if (fit->horizontalFit == ContentSizeFitter::FitMode::PreferredSize)
            rect.sizeDelta.x = preferred.x - span.x;
        if (fit->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
            rect.sizeDelta.y = preferred.y - span.y;
        if (fit->verticalFit == ContentSizeFitter::FitMode::MinSize)
            rect.sizeDelta.y = LayoutUtility::GetMinHeight(rect) - span.y;
    }
    // Runs after the fitter because the group aligns its children within the rectangle's new size.
    if (LayoutGroup* group = go->GetComponent<LayoutGroup>(); group && group->enabled()) group->SetLayout();
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Rebuild(root);
}

}  // namespace Engine

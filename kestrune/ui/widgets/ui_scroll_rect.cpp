/*
 * Lays out a scrolling grid that reuses a few item views for many entries. Initialize must run
 * first: it works out the cell pitch, the start corner and the pool counts that the other methods
 * use. Refresh then sets the real data size and rebinds the items. Each scroll event goes through
 * OnScroll to UpdateItem, which moves and refills items only when the first cell changes. Update
 * runs the centring each frame, steered by flags that the drag handlers and SetCenterIndex set.
 */
#include "kestrune/ui/widgets/ui_scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/script/script_math.h"

namespace Kestrune::UI {

namespace {

using Engine::RectTransform;
using Engine::Vector2;

// Remainder that stays in 0..n-1 for negative i: Wrap(-1, 5) is (-1 + 5) % 5 = 4. n must be above
// 0.
int32_t Wrap(int32_t i, int32_t n) {
    return ((i % n) + n) % n;
}

// Division rounding toward minus infinity, so that negative indexes land in the cell before 0.
int32_t FloorDiv(int32_t a, int32_t b) {
    // C++ division truncates toward 0, so -1 / 3 gives 0; the nonzero remainder and differing
    // signs correct it to -1.
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// floor(length / size); 0 for a size of 0 or less (an empty axis covers no cells).
int32_t Fit(float length, float size) {
    return size > 0 ? static_cast<int32_t>(std::floor(length / size)) : 0;
}

int32_t RoundHalfEven(float f) {
    return Engine::Mathf::RoundToInt(f);
}

void SetSizeWithCurrentAnchors(RectTransform& rt, int axis, float size) {
    const RectTransform* parent = rt.parentRect();
    const float parentSize = parent ? parent->rect().size()[axis] : 0;
    // sizeDelta is relative to the span of the anchors: a size of 100 with anchors 0 and 1 in a
    // parent of 400 needs 100 - 400 = -300.
    rt.sizeDelta[axis] = size - (rt.anchorMax[axis] - rt.anchorMin[axis]) * parentSize;
}

template <class... A>
void CallLogged(const Engine::Script::LuaFunction& f, A&&... args) {
    try {
        // A script error is logged and stops here, so the layout or drag step that made the call
        // still finishes.
        f.Call(std::forward<A>(args)...);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

std::vector<RectTransform*> UIScrollRect::items() const {
    std::vector<RectTransform*> out;
    out.reserve(items_.size());
    for (const auto& i : items_) out.push_back(i.Get());
    return out;
}

void UIScrollRect::Start() {
    ScrollRect::Start();
    // Clearing first keeps OnScroll from being subscribed twice if Start runs again.
    onValueChanged.Clear();
    onValueChanged.Add([this](Vector2 position) { OnScroll(position); });
}

void UIScrollRect::Update() {
    UpdateCenterOnItem();
}

void UIScrollRect::Initialize(bool createItems, int32_t horizontalAddCount, int32_t verticalAddCount) {
    RectTransform* tmpl = item.Get();
    RectTransform* view = viewRect();
    if (!tmpl || !view) return;
    const Engine::Rect vr = view->rect();
    // Padding that lets the first and last items reach the middle: a view of 300 with cells of 100
    // gets 100 on both sides. It replaces the authored padding on the scroll axis.
    if (centerOnItem) {
        if (horizontal)
            padding.left = padding.right = RoundHalfEven((vr.width - cellSize.x) / 2);
        else
            padding.top = padding.bottom = RoundHalfEven((vr.height - cellSize.y) / 2);
    }
    // The pitch from one cell to the next, not the size of an item.
    itemSize_ = cellSize + spacing;
    const float left = padding.left + cellSize.x / 2, right = -padding.right - cellSize.x / 2;
    const float top = -padding.top - cellSize.y / 2, bottom = padding.bottom + cellSize.y / 2;
    // direction_ is the sign in which the content moves as the list advances: from the upper left
    // it goes left (-1) and up (+1). Multiplying a content position by it gives the distance
    // scrolled, and cells are laid out against it.
    switch (startCorner) {
        case Corner::UpperLeft:
            direction_ = Vector2(-1, 1), itemStartPosition_ = Vector2(left, top);
            break;
        case Corner::UpperRight:
            direction_ = Vector2(1, 1), itemStartPosition_ = Vector2(right, top);
            break;
        case Corner::LowerLeft:
            direction_ = Vector2(-1, -1), itemStartPosition_ = Vector2(left, bottom);
            break;
        case Corner::LowerRight:
            direction_ = Vector2(1, -1), itemStartPosition_ = Vector2(right, bottom);
            break;
    }
    tmpl->anchoredPosition = itemStartPosition_;

    const float w = vr.width, h = vr.height;
    const int32_t extra = loop ? 1 : 0;
    const int32_t fixedCount = std::max(constraintCount, 1);
    if (constraint == Constraint::FixedRowCount) {
        // Fit rounds down, so a view of 350 with a pitch of 100 counts 3 although 5 cells can be
        // partly in view; the add count has to cover the rest. With an add count of 2 and loop on,
        // the result is 6.
        horizontalCount_ = Fit(w, itemSize_.x) + horizontalAddCount + extra;
        verticalCount_ = fixedCount;
    } else if (constraint == Constraint::FixedColumnCount) {
        horizontalCount_ = fixedCount;
        verticalCount_ = Fit(h, itemSize_.y) + verticalAddCount + extra;
    } else if (startAxis == Axis::Horizontal) {
        // n cells need only n - 1 gaps, hence the added spacing: a width of 320 with cells of 100
        // and gaps of 10 gives 330 / 110 = 3, where 320 / 110 would give 2.
        horizontalCount_ = Fit(w - (padding.left + padding.right) + spacing.x, itemSize_.x);
        verticalCount_ = Fit(h, itemSize_.y) + verticalAddCount + extra;
    } else {
        horizontalCount_ = Fit(w, itemSize_.x) + horizontalAddCount + extra;
        verticalCount_ = Fit(h - (padding.top + padding.bottom) + spacing.y, itemSize_.y);
    }
    // UpdateItem divides by these counts, so neither may be 0.
    horizontalCount_ = std::max(horizontalCount_, 1);
    verticalCount_ = std::max(verticalCount_, 1);
    const size_t pool = static_cast<size_t>(horizontalCount_) * static_cast<size_t>(verticalCount_);

    if (createItems) {
        items_.clear();
        // The template itself is item 0. Other rectangles already under the content are reused
        // next, and copies are made only for what is still lacking, so the pool can end up larger
        // than the computed size.
        items_.emplace_back(tmpl);
        if (RectTransform* ct = content.Get()) {
            for (Engine::Transform* child : ct->transform()->children())
                if (auto* rt = child->gameObject()->GetComponent<RectTransform>(); rt && rt != tmpl)
                    items_.emplace_back(rt);
            while (items_.size() < pool) {
                Engine::GameObject* copy = Engine::Instantiate(*tmpl->gameObject(), ct->transform(), false);
                copy->transform()->SetLocalScale(tmpl->transform()->localScale());
                copy->transform()->SetLocalRotation(tmpl->transform()->localRotation());
                items_.emplace_back(copy->GetComponent<RectTransform>());
            }
        }
        if (onItemCreate.Valid()) CallLogged(onItemCreate, items());
    }
    for (const auto& i : items_) {
        if (!i) continue;
        SetSizeWithCurrentAnchors(*i, 0, cellSize.x);
        SetSizeWithCurrentAnchors(*i, 1, cellSize.y);
    }
    // The pool size stands in as the data size until Refresh gives the real one. The initializing
    // pass only places the items: it doesn't call onItemChange or change which are active.
    UpdateContent(static_cast<int32_t>(pool), 0);
    UpdateItem(true, true);
}

// True when lines run across and the content grows in height, false when lines run down and it
// grows in width.
bool UIScrollRect::HorizontalFlow() const {
    if (constraint == Constraint::FixedRowCount) return false;
    if (constraint == Constraint::FixedColumnCount) return true;
    return startAxis == Axis::Horizontal;
}

int32_t UIScrollRect::LineCount() const {
    int32_t count = 0;
    if (constraint != Constraint::Flexible)
        count = constraintCount;
    else
        count = startAxis == Axis::Vertical ? verticalCount_ : horizontalCount_;
    return std::max(count, 1);
}

float UIScrollRect::GetGradientSize(bool horizontalFlow) const {
    // The centring padding already sets the length at both ends, so nothing is added to it.
    if (centerOnItem) return 0;
    if (const RectTransform* g = gradientRect.Get()) return horizontalFlow ? g->sizeDelta.y : g->sizeDelta.x;
    return gradientSize;
}

void UIScrollRect::UpdateContent(int32_t dataSizeArg, int32_t dataIndex) {
    dataSize_ = dataSizeArg;
    RectTransform* ct = content.Get();
    RectTransform* view = viewRect();
    if (!ct || !view) return;
    const bool hflow = HorizontalFlow();
    const int32_t count = LineCount();
    // A part-filled line takes a whole one: 10 entries at 3 per line make 4 lines.
    const float lines = std::ceil(static_cast<float>(dataSizeArg) / static_cast<float>(count));
    const float g = GetGradientSize(hflow);
    const float padX = static_cast<float>(padding.left + padding.right);
    const float padY = static_cast<float>(padding.top + padding.bottom);
    float width, height;
    if (hflow) {
        width = cellSize.x * count + padX + spacing.x * (count - 1);
        height = g + cellSize.y * lines + padY + spacing.y * (lines - 1);
    } else {
        height = cellSize.y * count + padY + spacing.y * (count - 1);
        width = g + cellSize.x * lines + padX + spacing.x * (lines - 1);
    }
    const Engine::Rect vr = view->rect();
    // The content is never smaller than the view, which also covers an empty list, where lines - 1
    // is negative.
    SetSizeWithCurrentAnchors(*ct, 0, std::max(width, vr.width));
    SetSizeWithCurrentAnchors(*ct, 1, std::max(height, vr.height));
    // A negative index resizes the content but keeps the scroll position.
    if (dataIndex < 0) return;
    const float line = static_cast<float>(dataIndex / count);
    if (hflow)
        ct->anchoredPosition =
            Vector2(0, direction_.y * std::min(itemSize_.y * line, std::max(height - vr.height, 0.0f)));
    else
        ct->anchoredPosition =
            Vector2(direction_.x * std::min(itemSize_.x * line, std::max(width - vr.width, 0.0f)), 0);
}

// Without a callback, or when it throws, the item counts as shown.
bool UIScrollRect::ItemShown(int32_t dataIndex, int32_t itemIndex) {
    if (!onItemChange.Valid()) return true;
    try {
        return onItemChange.Invoke<bool>(dataIndex, itemIndex);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
        return true;
    }
}

void UIScrollRect::UpdateItem(bool forceUpdate, bool initialize) {
    RectTransform* ct = content.Get();
    if (items_.empty() || !ct) return;
    const float padX = static_cast<float>(direction_.x < 0 ? padding.left : padding.right);
    const float padY = static_cast<float>(direction_.y < 0 ? padding.bottom : padding.top);
    const Vector2 pos = ct->anchoredPosition;
    // Index of the first cell in view: the distance scrolled past the leading padding, in pitches,
    // rounded down. 250 with no padding and a pitch of 100 gives 2.
    int32_t h =
        itemSize_.x != 0 ? static_cast<int32_t>(std::floor((pos.x * direction_.x - padX) / itemSize_.x)) : 0;
    int32_t v =
        itemSize_.y != 0 ? static_cast<int32_t>(std::floor((pos.y * direction_.y - padY) / itemSize_.y)) : 0;
    if (!loop) h = std::max(h, 0), v = std::max(v, 0);
    if (!forceUpdate && h == horizontalIndex_ && v == verticalIndex_) return;
    // Stored before any callback runs, so an unforced UpdateItem from inside one returns at the
    // check above unless the content has moved to another cell.
    horizontalIndex_ = h, verticalIndex_ = v;

    const int32_t count = static_cast<int32_t>(items_.size());
    const int32_t first = horizontal ? h * verticalCount_ + v : horizontalCount_ * v + h;
    for (int32_t d = first; d < first + count; ++d) {
        int32_t column, row;
        if (horizontal)
            column = FloorDiv(d, verticalCount_), row = Wrap(d, verticalCount_);
        else
            row = FloorDiv(d, horizontalCount_), column = Wrap(d, horizontalCount_);
        // An entry keeps its item while it stays in the window. With 6 items, moving first from 2
        // to 4 leaves entries 4 to 7 where they are, and entries 8 and 9 take slots 2 and 3, which
        // entries 2 and 3 gave up.
        const int32_t itemIndex = Wrap(d, count);
        RectTransform* rt = items_[static_cast<size_t>(itemIndex)].Get();
        if (!rt) continue;
        const Vector2 target(itemStartPosition_.x - direction_.x * itemSize_.x * static_cast<float>(column),
                             itemStartPosition_.y - direction_.y * itemSize_.y * static_cast<float>(row));
        // Already in its cell, so it holds the right entry and the script isn't asked to fill it
        // again.
        if (!forceUpdate && (rt->anchoredPosition - target).sqrMagnitude() < 9.9999994e-11f) continue;
        if (!initialize) {
            bool shown;
            // Looping maps every cell to an entry, so with 10 entries cell -1 shows entry 9.
            // Otherwise cells past the end are hidden without asking the script, except under
            // unrestricted movement.
            if (loop)
                shown = ItemShown(dataSize_ != 0 ? Wrap(d, dataSize_) : d, itemIndex);
            else if (d >= dataSize_ && movementType != MovementType::Unrestricted)
                shown = false;
            else
                shown = ItemShown(d, itemIndex);
            // The callback may have rebuilt the pool (stop: its own pass placed it) or
            // destroyed the item.
            if (static_cast<int32_t>(items_.size()) != count) return;
            if (!items_[static_cast<size_t>(itemIndex)]) continue;
            rt->gameObject()->SetActive(shown);
        }
        rt->anchoredPosition = target;
    }
}

void UIScrollRect::Refresh(int32_t dataSizeArg, int32_t dataIndex) {
    // A negative size keeps the present size and position; the items are refilled all the same.
    if (dataSizeArg >= 0) UpdateContent(dataSizeArg, dataIndex);
    UpdateItem(true, false);
}

void UIScrollRect::OnScroll(Vector2 scrollPosition) {
    // Items are rebound before the script hears of the scroll, so onScroll sees them up to date.
    UpdateItem(false, false);
    if (onScroll.Valid()) CallLogged(onScroll, scrollPosition);
    if (loop) RecenterIfNeeded();
}

void UIScrollRect::RecenterIfNeeded() {
    RectTransform* ct = content.Get();
    RectTransform* view = viewRect();
    if (!ct || !view) return;
    const int a = ScrollAxis();
    // A looping list can drift without end, and floats grow coarse far from 0: near 800000 they
    // step by 0.0625.
    if (std::abs(ct->anchoredPosition[a]) < kMaxLoopOffset) return;
    ct->anchoredPosition[a] = (ct->rect().size()[a] - view->rect().size()[a]) / 2;
    UpdateItem(false, false);
}

void UIScrollRect::UpdateCenterIndex() {
    RectTransform* ct = content.Get();
    if (!ct) return;
    const Vector2 pos = ct->anchoredPosition;
    if ((pos - lastContentAnchorPos_).sqrMagnitude() < 9.9999994e-11f) return;
    const int a = ScrollAxis();
    const float size = itemSize_[a];
    float p = pos[a];
    if (!loop) {
        const float pads = a == 0 ? static_cast<float>(padding.left + padding.right)
                                  : static_cast<float>(padding.top + padding.bottom);
        p = std::min(std::abs(p), ct->sizeDelta[a] - size - pads / 2);
    } else {
        p *= direction_[a];
    }
    const int32_t index = size != 0 ? RoundHalfEven(p / size) : 0;
    if (index != centerIndex_) {
        // Stays unwrapped when looping, because the centring target is computed from it and must
        // be the nearby cell. Only the callback gets the wrapped index: -1 of 10 entries is
        // reported as 9.
        centerIndex_ = index;
        if (onCenterChange.Valid())
            CallLogged(onCenterChange, loop && dataSize_ != 0 ? Wrap(index, dataSize_) : index);
    }
    lastContentAnchorPos_ = ct->anchoredPosition;
}

void UIScrollRect::UpdateCenterOnItem() {
    if (!centerOnItem) return;
    UpdateCenterIndex();
    if (!updateCenter_) return;
    RectTransform* ct = content.Get();
    const int a = ScrollAxis();
    // Waits until a drag has ended and the speed is below 1.5 pitches, 150 for a pitch of 100.
    // updateCenter_ stays set, so the next frame tries again.
    if (!ct || !startCentering_ || std::abs(velocity[a]) >= 1.5f * std::abs(itemSize_[a])) {
        approachingCenter_ = false;
        return;
    }
    targetCenterPosition_[a] = itemSize_[a] * static_cast<float>(centerIndex_) * direction_[a];
    updateCenter_ = approachingCenter_ = true;
    const float dt = static_cast<float>(Engine::Time::unscaledDeltaTime());
    // SmoothDamp starts from the current scroll velocity and its result is written back, so the
    // motion carries on without a jerk.
    Engine::Vector3 speed(velocity.x, velocity.y, 0);
    const Engine::Vector3 now =
        Engine::Vector3::SmoothDamp(Engine::Vector3(ct->anchoredPosition.x, ct->anchoredPosition.y, 0),
                                    Engine::Vector3(targetCenterPosition_.x, targetCenterPosition_.y, 0),
                                    speed, std::max(elasticity, 0.0001f), INFINITY, dt);
    velocity = Vector2(speed.x, speed.y);
    SetContentAnchoredPosition(Vector2(now.x, now.y));
    // Below a speed of 0.1 the content is put exactly on the target and the centring ends.
    if (velocity.sqrMagnitude() < 0.01f) {
        SetContentAnchoredPosition(targetCenterPosition_);
        updateCenter_ = approachingCenter_ = false;
    }
}

void UIScrollRect::SetCenterIndex(int32_t index, bool immediately) {
    const int a = ScrollAxis();
    // With a pitch of 100 and direction -1, index 3 lies at -300.
    targetCenterPosition_[a] = itemSize_[a] * static_cast<float>(index) * direction_[a];
    if (immediately) {
        SetContentAnchoredPosition(targetCenterPosition_);
        updateCenter_ = approachingCenter_ = false;
    } else {
        updateCenter_ = approachingCenter_ = true;
    }
}

void UIScrollRect::OnBeginDrag(Engine::PointerEventData& eventData) {
    ScrollRect::OnBeginDrag(eventData);
    // Stops the centring so that it doesn't pull against the finger.
    updateCenter_ = approachingCenter_ = false;
    if (onBeginDrag.Valid()) CallLogged(onBeginDrag);
    if (content) flickStartPos_ = content->anchoredPosition;
}

void UIScrollRect::OnEndDrag(Engine::PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    startCentering_ = updateCenter_ = true;
    // Boosted before onEndDrag, so the script sees the final position.
    if (centerOnItem) TryFlickBoost();
    if (onEndDrag.Valid()) CallLogged(onEndDrag);
}

void UIScrollRect::TryFlickBoost() {
    RectTransform* ct = content.Get();
    if (flickBoost == 0 || !ct) return;
    const int a = ScrollAxis();
    const float d = ct->anchoredPosition[a] - flickStartPos_[a];
    if (d == 0) return;
    // Stretches a short drag to flickBoost pitches and leaves longer ones alone. With a pitch of
    // 100 and a boost of 0.6, a drag of -20 gets -40 more; the total of 60 rounds to the next
    // item, where 20 would fall back.
    const float extra =
        (std::max(std::abs(d), std::abs(itemSize_[a]) * flickBoost) - std::abs(d)) * (d < 0 ? -1.0f : 1.0f);
    if (movementType != MovementType::Unrestricted) {
        const Box cb = contentBounds(), vb = viewBounds();
        // Half the size difference is how far the centres may part before an edge of the content
        // enters the view. A boost beyond that is dropped whole, not shortened.
        if (std::abs(cb.center[a] + extra - vb.center[a]) > std::abs(cb.size[a] - vb.size[a]) / 2) return;
    }
    Vector2 moved = ct->anchoredPosition;
    moved[a] += extra;
    SetContentAnchoredPosition(moved);
}

}  // namespace Kestrune::UI

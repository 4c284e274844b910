#pragma once
// UIScrollRect: the scroll view of the panels, found by name through UIPanel.FindScrollRect. On
// top of the toolkit's scroll view it lays a small pool of item views (copies of one template)
// over a virtual grid of `dataSize` entries: as the content scrolls, each pooled item moves to the
// cell of the entry it now stands for and the script fills it (onItemChange). Optionally the
// grid loops endlessly, centres the item nearest the middle after a drag, and lengthens short
// flicks. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"

namespace Kestrune::UI {

class UIScrollRect : public Engine::ScrollRect {
public:
    using Corner = Engine::GridLayoutGroup::Corner;
    using Axis = Engine::GridLayoutGroup::Axis;
    using Constraint = Engine::GridLayoutGroup::Constraint;

    static constexpr float kMaxLoopOffset = 800000;

    bool loop = false;
    float flickBoost = 0;
    Engine::Ref<Engine::RectTransform> item;
    Corner startCorner = Corner::UpperLeft;
    Engine::RectOffset padding;
    Engine::Vector2 cellSize{10, 10};
    Engine::Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int32_t constraintCount = 1;
    Axis startAxis = Axis::Horizontal;
    // onItemCreate(items), onItemChange(dataIndex, itemIndex) -> shown, onCenterChange(index),
    // onScroll(position), onBeginDrag(), onEndDrag(): script functions, called protected.
    Engine::Script::LuaFunction onItemCreate, onItemChange, onCenterChange, onScroll, onBeginDrag, onEndDrag;
    float gradientSize = 0;
    Engine::Ref<Engine::RectTransform> gradientRect;
    bool centerOnItem = false;

    int32_t centerIndex() const { return centerIndex_; }
    int32_t dataSize() const { return dataSize_; }
    // The pooled items (item index = position); destroyed ones read as none.
    std::vector<Engine::RectTransform*> items() const;
    int32_t horizontalCount() const { return horizontalCount_; }
    int32_t verticalCount() const { return verticalCount_; }

    void Initialize(bool createItems, int32_t horizontalAddCount, int32_t verticalAddCount);
    // UpdateContent when dataSize >= 0, then refreshes every item.
    void Refresh(int32_t dataSize, int32_t dataIndex);
    void SetCenterIndex(int32_t index, bool immediately);

    void UpdateContent(int32_t dataSize, int32_t dataIndex);
    void UpdateItem(bool forceUpdate, bool initialize);
    float GetGradientSize(bool horizontalFlow) const;
    void OnScroll(Engine::Vector2 scrollPosition);

    void Start() override;
    void Update() override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

private:
    int ScrollAxis() const { return horizontal ? 0 : 1; }
    int32_t LineCount() const;  // entries per line of the flow, at least 1
    bool HorizontalFlow() const;
    void RecenterIfNeeded();
    void UpdateCenterIndex();
    void UpdateCenterOnItem();
    void TryFlickBoost();
    bool ItemShown(int32_t dataIndex, int32_t itemIndex);

    int32_t centerIndex_ = 0;
    Engine::Vector2 itemSize_;
    Engine::Vector2 direction_{-1, 1};
    int32_t dataSize_ = 0;
    std::vector<Engine::Ref<Engine::RectTransform>> items_;
    Engine::Vector2 itemStartPosition_;
    Engine::Vector2 lastContentAnchorPos_;
    Engine::Vector2 flickStartPos_;
    int32_t horizontalCount_ = 0, verticalCount_ = 0;
    bool startCentering_ = false;
    bool approachingCenter_ = false;
    Engine::Vector2 targetCenterPosition_;
    bool updateCenter_ = false;
    int32_t horizontalIndex_ = 0, verticalIndex_ = 0;
};

}  // namespace Kestrune::UI

#pragma once
// ScrollRect (basic): moves its content rectangle inside its viewport by dragging or
// scrolling, clamped so the content covers the viewport (content smaller than the viewport
// stays inside it, aligned by its pivot). Reports the normalised position on each move.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when none
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 1;
    Event<Vector2> onValueChanged;

    // 0 at the left / bottom end, 1 at the right / top end; 0 on an axis that cannot move.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 position);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override { dragging_ = false; }
    void OnScroll(PointerEventData& eventData) override;

private:
    RectTransform* View();
    static Rect WorldRect(RectTransform& rt);
    // Moves the content by a world-space offset, clamps it and reports a change.
    void MoveContent(Vector2 worldOffset);
    Vector2 ClampOffset(const Rect& view, Rect contentRect) const;

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
};

}  // namespace Engine

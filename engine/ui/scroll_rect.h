#pragma once
// ScrollRect: moves its content rectangle inside its viewport by dragging or scrolling. The
// movement type decides what happens at the ends: unrestricted content moves freely, elastic
// content may be pulled past an end (with growing resistance) and springs back over
// `elasticity` seconds, clamped content never leaves its range. Content smaller than the
// viewport counts as viewport-sized around its pivot. After a drag the content glides on with
// its velocity, slowed by `decelerationRate` per second (with `inertia`). The late step runs the
// glide and the spring on the unscaled clock. Every move reports the normalised position.
// Bounds are kept in the space of the content's parent (the viewport in the usual setup).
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
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    // The centre and size of a rectangle in the content parent's space.
    struct Box {
        Vector2 center;
        Vector2 size;
        Vector2 min() const { return center - size * 0.5f; }
        Vector2 max() const { return center + size * 0.5f; }
    };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when none
    bool horizontal = true;
    bool vertical = true;
    // Clamped by default: content authored before the other types existed keeps its behaviour.
    MovementType movementType = MovementType::Clamped;
    float elasticity = 0.1f;  // seconds the spring back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;
    Vector2 velocity;  // content units per second
    Event<Vector2> onValueChanged;

    // 0 at the left / bottom end, 1 at the right / top end; 0 on an axis that cannot move.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    RectTransform* viewRect();
    Box viewBounds();
    Box contentBounds();
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = Vector2::zero; }

    void Start() override {}
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    // Sets the content's anchored position (moving axes only); reports a change.
    void SetContentAnchoredPosition(Vector2 position);
    // How far the content must move (in the content parent's space) to be back in range after
    // moving by delta; zero for unrestricted movement.
    Vector2 CalculateOffset(Vector2 delta);

private:
    Box BoundsOf(RectTransform& rt);
    Vector2 PointerInContentSpace(Vector2 screenPosition);
    static float RubberDelta(float overStretching, float viewSize);

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
};

}  // namespace Engine

#pragma once
// Selectable: base of interactive widgets. Tracks pointer hover and press, takes the selection
// on press, and is interactable when its own flag and the canvas groups above it allow.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/graphic.h"

namespace Engine {

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    bool IsPressed() const { return isActiveAndEnabled() && isPointerDown_ && isPointerInside_; }
    bool IsHighlighted() const { return isActiveAndEnabled() && isPointerInside_ && !isPointerDown_; }
    bool IsSelected() const { return hasSelection_; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnDisable() override;

protected:
    Selectable() = default;
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace Engine

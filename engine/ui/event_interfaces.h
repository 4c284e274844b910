/*
 * Gives UI components one abstract interface per event, so a component opts in by inheriting it
 * and overriding a single method. ExecuteEvents finds the interfaces by dynamic_cast on an
 * object's components and hands the event data over by reference, so what one handler changes is
 * seen by the next.
 */
#pragma once
// Handler interfaces of UI events; components implement the ones they answer.
#include "engine/math/vector2.h"
#include "engine/ui/event_data.h"

namespace Engine {

class Camera;

// Stamps out an interface with one pure virtual method: ISubmitHandler, for example, gets
// OnSubmit(BaseEventData&). Undefined after the list so the macro does not leak into including
// files.
#define ENGINE_UI_HANDLER(Interface, Method, Data) \
    struct Interface {                             \
        virtual ~Interface() = default;            \
        virtual void Method(Data& eventData) = 0;  \
    };

ENGINE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ENGINE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ENGINE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENGINE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENGINE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ENGINE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENGINE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ENGINE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ENGINE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENGINE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ENGINE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENGINE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ENGINE_UI_HANDLER

// Lets a component veto raycast hits on its object and the objects below it.
struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    // A false answer ends the walk in Graphic::Raycast and drops the hit. The camera may be null.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace Engine

#pragma once
// GraphicRaycaster: on a canvas object, finds the graphics of that canvas (not those of nested
// canvases) under a screen point. Graphics must be active, enabled and raycast targets, contain
// the point and pass the raycast filters above them.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/event_data.h"

namespace Engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public Behaviour {
public:
    // Appends the hits, in no particular order; the event system sorts them.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    // The enabled raycasters of active objects, in enabling order.
    static const std::vector<GraphicRaycaster*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Graphic*> scratch_;
};

}  // namespace Engine

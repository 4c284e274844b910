#pragma once
// Graphic: a visible UI element with a colour; the thing raycasts hit. Needs a RectTransform
// (added at Awake when missing).
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace Engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas at or above the graphic's object.
    Canvas* canvas() const;
    // Whether a hit at the point counts: asks the raycast filters (canvas groups included) on
    // the object and above it, up to a canvas that overrides sorting.
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

    void Awake() override;

protected:
    Graphic() = default;
};

// Image: a graphic that fills its rectangle with its colour.
class Image : public Graphic {};

}  // namespace Engine

#pragma once
// Canvas: the root of a UI hierarchy (or a nested canvas that re-sorts its part of it).
// Screen-space canvases cover the screen; draw and raycast order between canvases is by
// sorting layer, then sorting order.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    bool overrideSorting = false;  // nested canvases: sort by their own values
    float scaleFactorValue = 1;    // used when no canvas scaler drives the scale

    bool IsScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // The canvas scaler's factor on a root canvas that has an enabled one, else scaleFactorValue.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera that sees this canvas (none for overlay canvases).
    Camera* eventCamera() const;
    // The values this canvas sorts by: its own when root or overriding, else its parent canvas's.
    int EffectiveSortingOrder() const;
    int EffectiveSortingLayerValue() const;

private:
    const Canvas* SortingCanvas() const;
    Canvas* ParentCanvas() const;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };

// Scales a root canvas with the screen: ScaleWithScreenSize blends the width and height ratios
// to the reference resolution logarithmically by matchWidthOrHeight (0 width, 1 height).
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace Engine

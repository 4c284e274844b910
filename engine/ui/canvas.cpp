/*
 * Resolves the scale, camera and sorting of nested canvases by climbing to the canvas that decides
 * them. Scale and camera come from the root, while sorting stops at the first canvas that
 * overrides it. CanvasScaler supplies the factor for screen-space roots.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/ui/sorting_layer.h"

namespace Engine {

Canvas* Canvas::ParentCanvas() const {
    // The search starts at the parent so that a canvas does not find itself.
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    // A world-space root ignores its scaler and falls through to its own value.
    if (const auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->enabled() && IsScreenSpace())
        return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
    return scaleFactorValue > 0 ? scaleFactorValue : 1.0f;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    // Null for an overlay root, even if worldCamera is set.
    return root->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.Get();
}

const Canvas* Canvas::SortingCanvas() const {
    const Canvas* c = this;
    // Ends at the root even when nothing overrides, so there is always a result.
    while (!c->overrideSorting)
        if (Canvas* p = c->ParentCanvas()) c = p; else break;
    return c;
}

int Canvas::EffectiveSortingOrder() const { return SortingCanvas()->sortingOrder; }

int Canvas::EffectiveSortingLayerValue() const {
    return SortingLayer::GetLayerValueFromID(SortingCanvas()->sortingLayerID);
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    switch (uiScaleMode) {
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
                return 1;
            // Blending logarithms makes opposite ratios cancel. With an 800x600 reference, a
            // 1600x300 screen gives w = 1 and h = -1; a match of 0.5 blends to 0, so the factor is
            // 1, where a plain average of 2 and 0.5 would give 1.25.
            const float w = std::log2(screenWidth / referenceResolution.x);
            const float h = std::log2(screenHeight / referenceResolution.y);
            return std::exp2(Mathf::Lerp(w, h, Mathf::Clamp01(matchWidthOrHeight)));
        }
        case ScaleMode::ConstantPixelSize:
        case ScaleMode::ConstantPhysicalSize:
        default:
            return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
}

}  // namespace Engine

/*
 * Helpers for widgets that recolour graphics, parse colour text and turn a world position into
 * canvas reference units. They keep no state of their own; WorldToUI is WorldToViewportPoint
 * followed by a shift and a scale.
 */
#include "kestrune/ui/events/ui_utility.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/html_color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"

namespace Kestrune::UI {

void UIUtility::SetColor(Engine::Graphic& graphic, Engine::Color color, bool includeChilds) {
    // Set directly first, so the graphic changes whatever the child search returns.
    graphic.color = color;
    if (!includeChilds) return;
    std::vector<Engine::Graphic*> all;
    graphic.gameObject()->GetComponentsInChildren<Engine::Graphic>(all, false);
    for (Engine::Graphic* g : all) g->color = color;
}

Engine::Color UIUtility::ParseColor(std::string_view colorText) {
    return Engine::ParseHtmlColorOrClear(colorText);
}

Engine::Vector3 UIUtility::WorldToViewportPoint(const Engine::Camera& camera, Engine::Vector3 position) {
    const Engine::Vector3 view = camera.worldToCameraMatrix().MultiplyPoint3x4(position);
    const Engine::Vector4 clip = camera.projectionMatrix() * Engine::Vector4(view.x, view.y, view.z, 1);
    // A point in the camera's own plane has no projection: it maps to the view's centre.
    const float w = clip.w != 0 ? clip.w : 1;
    // The perspective divide gives -1..1 across the view: clip.x 2 with w 4 gives x 0.5, which the
    // next line maps to 0.75.
    const float x = clip.w != 0 ? clip.x / w : 0, y = clip.w != 0 ? clip.y / w : 0;
    // View space looks down its negative z axis, hence the sign flip.
    return Engine::Vector3((x + 1) * 0.5f, (y + 1) * 0.5f, -view.z);
}

Engine::Vector3 UIUtility::WorldToUI(const Engine::CanvasScaler& canvasScaler, const Engine::Camera& camera,
                                     Engine::Vector3 position) {
    const Engine::Vector3 v = WorldToViewportPoint(camera, position);
    const Engine::Vector2 size = canvasScaler.referenceResolution;
    // With v.x 0.75 and a reference width of 1920 the result is 480 units right of the centre.
    return Engine::Vector3((v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y, 0);
}

}  // namespace Kestrune::UI

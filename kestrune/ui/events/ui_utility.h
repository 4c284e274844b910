#pragma once
// UIUtility: the press-scale constants of UIEvent and colour helpers of the widgets.
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Kestrune::UI {

struct UIUtility {
    static constexpr float PRESS_SCALE_SIZE = 1.1f;
    static constexpr float PRESS_SCALE_TIME = 0.06f;

    // The graphic's colour := color; with includeChilds, also every graphic on its object and on
    // its active descendants.
    static void SetColor(Engine::Graphic& graphic, Engine::Color color, bool includeChilds);
    // The HTML colour (hex forms with or without alpha, colour names); (0, 0, 0, 0) otherwise.
    static Engine::Color ParseColor(std::string_view colorText);
    // The camera's viewport point v of the world position as reference units from the canvas
    // centre: ((v.x - 0.5) * W, (v.y - 0.5) * H, 0) with (W, H) the scaler's reference resolution.
    static Engine::Vector3 WorldToUI(const Engine::CanvasScaler& canvasScaler, const Engine::Camera& camera,
                                     Engine::Vector3 position);
    // The viewport point (0..1 across the view, z the distance in front of the camera).
    static Engine::Vector3 WorldToViewportPoint(const Engine::Camera& camera, Engine::Vector3 position);
};

}  // namespace Kestrune::UI

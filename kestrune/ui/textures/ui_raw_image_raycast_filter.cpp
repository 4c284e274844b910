/*
 * Decides whether a pointer hit counts by reading the mask pixel under it. Start caches the raw
 * image; each query then maps the screen point to the image's local space, to a texture pixel
 * through the UV rectangle, and tests that pixel's colour. Without an image, a texture or an area
 * to hit, the answer is a miss.
 */
#include "kestrune/ui/textures/ui_raw_image_raycast_filter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

void UIRawImageRaycastFilter::Start() {
    _rawImage = gameObject()->GetComponent<Engine::RawImage>();
}

bool UIRawImageRaycastFilter::IsRaycastLocationValid(Engine::Vector2 screenPoint, Engine::Camera*) {
    Engine::RawImage* image = _rawImage.Get();
    Engine::Texture* texture = image ? image->texture.Get() : nullptr;
    if (!texture) return false;
    Engine::RectTransform* rt = image->rectTransform();
    if (!rt) return false;
    const Engine::Rect r = rt->rect();
    // Both sizes are divisors below.
    if (r.width == 0 || r.height == 0) return false;
    const Engine::Vector2 l = rt->ScreenPointToLocal(screenPoint);
    const Engine::Rect uv = image->uvRect;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Adding pivot times size turns a pivot-based position into a distance from the rectangle's
    // edge. With width 200, pivot 0.5, local x 50, a full UV rectangle and a texture 64 wide, (50
    // + 100) / 200 = 0.75 gives pixel 48.
    const double fx = std::floor(uv.x * tw + (l.x + rt->pivot.x * r.width) / r.width * (uv.width * tw));
    const double fy = std::floor(uv.y * th + (l.y + rt->pivot.y * r.height) / r.height * (uv.height * th));
    // Points on the edge (or a UV rectangle reaching past the texture) read the nearest pixel
    // inside it; a non-finite position misses.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    // Clamped while still a double, since converting a value outside the range of int is
    // undefined.
    const int x = static_cast<int>(std::clamp(fx, 0.0, std::max(0.0, static_cast<double>(tw) - 1)));
    const int y = static_cast<int>(std::clamp(fy, 0.0, std::max(0.0, static_cast<double>(th) - 1)));
    try {
        auto* mask = dynamic_cast<Engine::Texture2D*>(texture);
        if (!mask) throw std::logic_error("Texture '" + texture->name() + "' is not a 2D texture");
        const Engine::Color c = mask->GetPixel(x, y);
        // The match is exact and ignores alpha: a green of 0.5 with no red or blue still takes the
        // hit.
        const bool passThrough = c.r == 0 && c.b == 0 && (c.g == 0 || c.g == 1);
        return !passThrough;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(
            std::string("Mask texture not readable, set your sprite to Texture Type 'Advanced' and "
                        "check 'Read/Write Enabled'\n") +
            e.what());
        Engine::Destroy(this);
        return false;
    }
}

}  // namespace Kestrune::UI

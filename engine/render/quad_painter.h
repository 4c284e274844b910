#pragma once
// Textured quads drawn into a render texture as an orthographic camera at the origin, looking
// along +z with the target's aspect, sees them: headless rasterising over real pixels. A pixel
// belongs to a quad when its centre lies inside it; quads are drawn in order (later ones over
// earlier ones) with point sampling and without blending.
#include <span>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace Engine {

struct TexturedQuad {
    const Texture2D* texture = nullptr;  // none: the quad draws nothing
    Vector2 center;                      // in camera units
    Vector2 size;
    float depth = 0;  // distance along the view; outside the clip range the quad is not drawn
};

struct OrthographicView {
    float orthographicSize = 5;  // half the view's height in camera units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color clearColor{0, 0, 0, 0};
};

void DrawOrthographicQuads(RenderTexture& target, const OrthographicView& view,
                           std::span<const TexturedQuad> quads);

}  // namespace Engine

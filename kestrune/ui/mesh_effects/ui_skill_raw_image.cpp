/*
 * Builds one textured quad and copies the six shader numbers into each of its vertices.
 * GetVertices works out the corners from the rectangle, the pivot and the texel counts, and
 * OnPopulateMesh joins them with the texture coordinates of uvRect.
 */
#include "kestrune/ui/mesh_effects/ui_skill_raw_image.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

namespace {

// Wt / (Wt + Wt mod 2): 1 for an even count (and for none), below 1 for an odd one.
float TrimFactor(float texels) {
    const float rounded = std::nearbyint(texels);
    // An odd count is divided by the next even one: 5 texels give 5 / 6, 6 texels give 6 / 6 = 1.
    const float denominator = rounded + std::fmod(rounded, 2.0f);
    return denominator == 0 || !std::isfinite(denominator) ? 1.0f : rounded / denominator;
}

}  // namespace

Engine::Vector4 UISkillRawImage::GetVertices() const {
    const Engine::Texture* T = mainTexture();
    const Engine::Rect R = uvRect;
    const Engine::RectTransform* rt = rectTransform();
    const Engine::Rect r = rt ? rt->rect() : Engine::Rect{};
    const Engine::Vector2 p = rt ? rt->pivot : Engine::Vector2(0.5f, 0.5f);
    const float Wt = T ? T->width() * R.width : 0, Ht = T ? T->height() * R.height : 0;
    // Only the right and top edges carry the factor. With width 120, pivot 0.5 and 5 texels, the
    // left edge is at -60 and the right one at (5 / 6 - 0.5) * 120 = 40 instead of 60.
    return {-p.x * r.width, -p.y * r.height, (TrimFactor(Wt) - p.x) * r.width,
            (TrimFactor(Ht) - p.y) * r.height};
}

void UISkillRawImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    if (!mainTexture()) return;
    const Engine::Vector4 q = GetVertices();
    const Engine::Rect R = uvRect;
    const Engine::Color32 c(color);
    // The same values go to all four corners, so interpolation across the quad leaves them
    // constant for the shader.
    const Engine::Vector4 uv1(_uv1x, _uv1y, 0, 0), uv2(_uv2x, _uv2y, 0, 0), uv3(_uv3x, _uv3y, 0, 0);
    auto add = [&](float x, float y, float u, float v) {
        Engine::UIVertex vert;
        vert.position = Engine::Vector3(x, y, 0);
        vert.color = c;
        vert.uv0 = Engine::Vector4(u, v, 0, 0);
        vert.uv1 = uv1;
        vert.uv2 = uv2;
        vert.uv3 = uv3;
        vert.normal = Engine::Vector3(0, 0, -1);
        vert.tangent = Engine::Vector4(1, 0, 0, 0);
        vh.AddVert(vert);
    };
    // Clockwise from the lower left. The texture coordinates still span the whole uvRect, so
    // trimming squeezes the picture rather than cropping it.
    add(q.x, q.y, R.xMin(), R.yMin());
    add(q.x, q.w, R.xMin(), R.yMax());
    add(q.z, q.w, R.xMax(), R.yMax());
    add(q.z, q.y, R.xMax(), R.yMin());
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace Kestrune::UI

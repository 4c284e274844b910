/*
 * Builds the six vertices and four triangles of the hexagon from the current rectangle, and asks
 * for a rebuild when that rectangle changes size.
 */
#include "kestrune/ui/mesh_effects/hexagon_image.h"

#include "engine/ui/rect_transform.h"
#include "kestrune/ui/mesh_effects/hexagon.h"

namespace Kestrune::UI {

void HexagonImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    const Engine::RectTransform* rt = rectTransform();
    const Engine::Rect r = rt ? rt->rect() : Engine::Rect{};
    const Engine::Vector2 p = rt ? rt->pivot : Engine::Vector2(0.5f, 0.5f);
    const float w = r.width, h = r.height;
    // Vertex positions are relative to the pivot, so the centre moves with it: pivot (0, 0) in a
    // 100 x 40 rectangle puts the centre at (50, 20).
    const auto corners = Hexagon::Corners(Engine::Vector2((0.5f - p.x) * w, (0.5f - p.y) * h), w, h);
    const Engine::Color32 c(color);
    for (int i = 0; i < 6; ++i) {
        Engine::UIVertex v;
        v.position = Engine::Vector3(corners[i].x, corners[i].y, 0);
        v.normal = Engine::Vector3();
        v.tangent = Engine::Vector4();
        v.color = c;
        // Corners and m_DefaultUV share one order, so index i must mean the same corner in both.
        v.uv0 = Engine::Vector4(m_DefaultUV[i].x, m_DefaultUV[i].y, 0, 0);
        vh.AddVert(v);
    }
    for (const auto& t : Hexagon::kTriangles) vh.AddTriangle(t[0], t[1], t[2]);
}

void HexagonImage::OnRectTransformDimensionsChange() {
    Engine::SpriteImage::OnRectTransformDimensionsChange();
    SetVerticesDirty();
    SetMaterialDirty();
}

}  // namespace Kestrune::UI

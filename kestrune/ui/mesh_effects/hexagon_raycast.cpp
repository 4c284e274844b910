/*
 * Tests a pointer position against the hexagon in two passes. IsRaycastLocationValid recomputes
 * m_Pos from the current rectangle, brings the point into the same coordinates, then tries
 * PointInTri on each triangle and finally the outer edges. PointInTri reads m_Pos, so the corners
 * must be filled before it is called.
 */
#include "kestrune/ui/mesh_effects/hexagon_raycast.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/mesh_effects/hexagon.h"

namespace Kestrune::UI {

namespace {

// Positive when b lies to the left of the line from o to a, negative to the right, zero on it.
float Cross(Engine::Vector2 o, Engine::Vector2 a, Engine::Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

bool HexagonRaycast::PointInTri(int ia, int ib, int ic, Engine::Vector2 q) const {
    const Engine::Vector2 A = m_Pos[ia], B = m_Pos[ib], C = m_Pos[ic];
    const Engine::Vector2 EA = A - C, EB = B - C, EQ = q - C;
    const float dAA = Engine::Vector2::Dot(EA, EA), dAB = Engine::Vector2::Dot(EA, EB),
                dBB = Engine::Vector2::Dot(EB, EB), dAQ = Engine::Vector2::Dot(EA, EQ),
                dBQ = Engine::Vector2::Dot(EB, EQ);
    // Zero when the three corners lie on one line, which includes a rectangle without width or
    // height.
    const float denominator = dBB * dAA - dAB * dAB;
    if (denominator == 0) return false;
    const float inv = 1 / denominator;
    // u is the weight of B and v the weight of A; C gets the remaining 1 - u - v.
    const float u = (dAA * dBQ - dAB * dAQ) * inv;
    const float v = (dBB * dAQ - dAB * dBQ) * inv;
    return u > 0 && v > 0 && u + v < 1;
}

bool HexagonRaycast::IsRaycastLocationValid(Engine::Vector2 screenPoint, Engine::Camera*) {
    auto* rt = gameObject()->GetComponent<Engine::RectTransform>();
    if (!rt) return false;
    const Engine::Vector2 local = rt->ScreenPointToLocal(screenPoint);
    const Engine::Rect r = rt->rect();
    const float w = r.width, h = r.height;
    m_Pos = Hexagon::Corners(Engine::Vector2(w / 2, h / 2), w, h);
    // The local point is measured from the pivot, while m_Pos starts at the lower-left corner.
    const Engine::Vector2 q(local.x + rt->pivot.x * w, local.y + rt->pivot.y * h);
    // Inside the four triangles, or on one of the diagonals between them (they are inside the
    // hexagon too): strictly inside every outer edge of the convex hexagon, which runs clockwise.
    for (const auto& t : Hexagon::kTriangles)
        if (PointInTri(t[0], t[1], t[2], q)) return true;
    // Going clockwise, the inside is to the right of each edge, so a zero or positive result means
    // on or outside it.
    for (int i = 0; i < 6; ++i)
        if (Cross(m_Pos[i], m_Pos[(i + 1) % 6], q) >= 0) return false;
    return true;
}

}  // namespace Kestrune::UI

#pragma once
// HexagonRaycast: a raycast filter that accepts pointer hits strictly inside the hexagon that
// fills its object's rectangle (hexagon.h); points on the hexagon's edges and outside it are
// refused.
#include <array>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/ui/event_interfaces.h"

namespace Kestrune::UI {

class HexagonRaycast : public Engine::Behaviour, public Engine::ICanvasRaycastFilter {
public:
    static constexpr float m_ScaleY = 0.8660254f;

    bool IsRaycastLocationValid(Engine::Vector2 screenPoint, Engine::Camera* eventCamera) override;
    // Whether q lies strictly inside the triangle of corners ia, ib, ic of m_Pos (barycentric
    // test; edges and degenerate triangles accept nothing).
    bool PointInTri(int ia, int ib, int ic, Engine::Vector2 q) const;

    // The corners measured from the rectangle's lower-left corner, rewritten by every test.
    std::array<Engine::Vector2, 6> m_Pos{};
};

}  // namespace Kestrune::UI

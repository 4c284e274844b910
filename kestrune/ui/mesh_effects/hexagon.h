#pragma once
// The hexagon that fills a rectangle, shared by HexagonImage and HexagonRaycast: six corners at
// the angles 360 - 60 i degrees (right middle, lower right, lower left, left middle, upper left,
// upper right), (w / 2) * (cos a, k sin a) from the rectangle's centre with k = h / w / sin 60
// (1 for a rectangle without width), so it touches all four sides. Triangles (0, 1, 3),
// (1, 2, 3), (3, 4, 0), (4, 5, 0).
#include <array>

#include "engine/math/vector2.h"

namespace Kestrune::UI::Hexagon {

inline constexpr float kScaleY = 0.8660254f;  // sin 60
inline constexpr std::array<Engine::Vector2, 6> kUnitCorners{
    {{1, 0}, {0.5f, -kScaleY}, {-0.5f, -kScaleY}, {-1, 0}, {-0.5f, kScaleY}, {0.5f, kScaleY}}};
inline constexpr int kTriangles[4][3] = {{0, 1, 3}, {1, 2, 3}, {3, 4, 0}, {4, 5, 0}};

// The corners around `centre` for a w x h rectangle.
inline std::array<Engine::Vector2, 6> Corners(Engine::Vector2 centre, float w, float h) {
    const float k = w > 0 ? h / w / kScaleY : 1;
    std::array<Engine::Vector2, 6> out{};
    for (int i = 0; i < 6; ++i)
        out[i] =
            Engine::Vector2(centre.x + w / 2 * kUnitCorners[i].x, centre.y + w / 2 * k * kUnitCorners[i].y);
    return out;
}

}  // namespace Kestrune::UI::Hexagon

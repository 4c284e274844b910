#pragma once
// UVMap: an axis-aligned scale and offset of texture coordinates: (u, v) maps to
// (m01 + m00 * u, m11 + m10 * v).
#include <string>

#include "engine/math/vector2.h"

namespace Kestrune::Character {

struct UVMap {
    float m00 = 1, m01 = 0, m10 = 1, m11 = 0;

    // The map of the unit square onto the rectangle from (a, b) to (c, d).
    static UVMap GenerateMap(Engine::Vector2 lower, Engine::Vector2 upper) {
        return {upper.x - lower.x, lower.x, upper.y - lower.y, lower.y};
    }
    Engine::Vector2 Map(Engine::Vector2 uv) const { return {m01 + m00 * uv.x, m11 + m10 * uv.y}; }
    // "m00: {0}, m01: {1}, m10: {2}, m11: {3}"
    std::string ToString() const;

    bool operator==(const UVMap&) const = default;
};

}  // namespace Kestrune::Character

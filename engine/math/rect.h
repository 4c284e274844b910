/*
 * Describes an axis-aligned rectangle and answers edge, containment and overlap questions. Width
 * and height may be negative, in which case the stored corner is not the minimum one. The min and
 * max accessors sort each pair of edges, and Contains and Overlaps work from those.
 */
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

namespace Engine {

// Axis-aligned rectangle by its minimum corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr float xMin() const { return Mathf::Min(x, x + width); }
    constexpr float yMin() const { return Mathf::Min(y, y + height); }
    constexpr float xMax() const { return Mathf::Max(x, x + width); }
    constexpr float yMax() const { return Mathf::Max(y, y + height); }

    // Min edges inclusive, max edges exclusive.
    constexpr bool Contains(Vector2 p) const {
        // Two rectangles that meet at an edge never both contain a point on it, and a rectangle of
        // zero size contains nothing.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const {
        // The comparisons are strict, so spans 0..2 and 2..4 only touch and do not overlap.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    // Compares stored fields, so (0, 0, 2, 2) and (2, 2, -2, -2) differ though their edges match.
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect Rect::zero{};

}  // namespace Engine

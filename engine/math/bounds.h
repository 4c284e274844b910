/*
 * Stores an axis-aligned box as centre and half size and derives its corners on demand. Growing to
 * include something goes through SetMinMax, which turns corners back into the stored form; the
 * containment, overlap and distance tests work on the corners.
 */
#pragma once

#include "engine/math/vector3.h"

namespace Engine {

// Axis-aligned box by its centre and half size.
struct Bounds {
    Vector3 center;
    // Half the size: a box built with size 4 on an axis reaches 2 either side of the centre.
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 min, Vector3 max) {
        // The centre is derived from the new extents, so they must be set first: 1 and 5 give
        // extents 2, then centre 3. Corners are not reordered, so min must not exceed max on any
        // axis.
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    // Grows to include the point.
    constexpr void Encapsulate(Vector3 point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    constexpr void Encapsulate(const Bounds& b) {
        // Two opposite corners are enough, since the box between them covers the rest.
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // Grows the size by amount along each axis.
    constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    // An amount of 2 moves each face out by 1; a negative amount shrinks the box.
    constexpr void Expand(Vector3 amount) { extents += amount * 0.5f; }
    // Faces inclusive.
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Touching boxes intersect.
    constexpr bool Intersects(const Bounds& b) const {
        Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    // Clamps each axis separately, so a point inside the box comes back unchanged.
    constexpr Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
    // Zero inside the box. For a box spanning 0 to 2 on each axis, (5, 1, 1) is nearest to (2, 1,
    // 1), giving 9.
    constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

}  // namespace Engine

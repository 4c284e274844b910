/*
 * Provides a two-float vector with constexpr basic arithmetic, indexing, interpolation and length
 * helpers. Compound operators change the object in place, while the free operators return new
 * values. Lengths derive from sqrMagnitude, which on its own is enough for comparing distances
 * without a square root. Equality is approximate, unlike the exact comparison of the floats
 * themselves.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/mathf.h"

namespace Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // The type is incomplete here, so these are declared const and defined as constexpr after the
    // struct.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    // Component by index 0..1; throws std::out_of_range otherwise.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : Bad(i)); }
    // Every branch must be an lvalue for the conditional to yield a reference, which is why BadRef
    // returns float&.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : BadRef(i)); }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // A length of 1e-5 or less gives the zero vector instead of dividing by almost nothing, so
        // callers can't assume a unit result.
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    constexpr void Set(float x_, float y_) { x = x_, y = y_; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    // The comma expression updates both fields and then yields the object, so calls can be
    // chained.
    constexpr Vector2& operator+=(Vector2 o) { return x += o.x, y += o.y, *this; }
    constexpr Vector2& operator-=(Vector2 o) { return x -= o.x, y -= o.y, *this; }
    constexpr Vector2& operator*=(float s) { return x *= s, y *= s, *this; }
    constexpr Vector2& operator/=(float s) { return x /= s, y /= s, *this; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        // A t outside 0..1 extrapolates: from (0, 0) to (10, 20), 1.5 gives (15, 30). Lerp clamps
        // t first and would stop at (10, 20).
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        // Taken per component, so the result may equal neither input: (1, 5) and (3, 2) give (1,
        // 2).
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector2 from, Vector2 to);
    // Angle in degrees, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 Reflect(Vector2 direction, Vector2 normal);

private:
    // The throw is reached only for a bad index, so valid indices still work in constant
    // expressions.
    [[noreturn]] static float Bad(int) { throw std::out_of_range("Invalid Vector2 index!"); }
    [[noreturn]] static float& BadRef(int) { throw std::out_of_range("Invalid Vector2 index!"); }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, Vector2 a) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator/(Vector2 a, float s) {
    return {a.x / s, a.y / s};
}
// Equal when closer than 1e-5.
constexpr bool operator==(Vector2 a, Vector2 b) {
    // Compares squared distance with about 1e-5 squared, which saves a square root. Closeness does
    // not carry over: a == b and b == c do not imply a == c.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}

}  // namespace Engine

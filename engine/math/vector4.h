/*
 * A four-float value type whose length, dot product, interpolation and equality treat w like the
 * other components. Conversions to and from Vector3 are explicit because they drop or supply w.
 * Arithmetic returns new values, and writing goes through the fields or the reference from
 * operator[]. Very short vectors normalize to zero, and equality allows a small distance.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace Engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0 unless the caller gives one.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Discards w without dividing by it, so a homogeneous coordinate needs its division done
    // beforehand.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    static const Vector4 zero;
    static const Vector4 one;

    // Component by index 0..3; throws std::out_of_range otherwise.
    constexpr float operator[](int i) const {
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : (i == 3 ? w : Bad(i))));
    }
    // Gives write access by index, so v[3] = 1 sets w.
    constexpr float& operator[](int i) {
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : (i == 3 ? w : BadRef(i))));
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Scales w along with the rest: (1,2,2,4) has length 5 and becomes (0.2,0.4,0.4,0.8). Lengths
    // of 1e-5 or less give zero instead of a division by almost nothing.
    Vector4 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Does not limit t, so values outside 0..1 extrapolate. Lerp is the clamped form.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }

private:
    [[noreturn]] static float Bad(int) { throw std::out_of_range("Invalid Vector4 index!"); }
    // Separate from Bad because the writable operator[] must yield a float reference in each
    // branch.
    [[noreturn]] static float& BadRef(int) { throw std::out_of_range("Invalid Vector4 index!"); }
};

// Defined after the struct, where Vector4 is complete and can be constexpr.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(Vector4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator*(float s, Vector4 a) {
    return a * s;
}
constexpr Vector4 operator/(Vector4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
constexpr bool operator==(Vector4 a, Vector4 b) {
    // The difference includes w, so vectors with equal x, y and z but w of 0 and 1 are unequal.
    // The limit is the square of about 1e-5.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}

}  // namespace Engine

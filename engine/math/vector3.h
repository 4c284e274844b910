/*
 * A three-float value type with its arithmetic, products and interpolation inline, while longer
 * geometry routines are only declared. Methods return new vectors, apart from the compound
 * operators, Set and the member Normalize, which change the object. Length-based methods go
 * through sqrMagnitude, so they share its float range. Two tolerances near 1e-5 shape the results:
 * shorter vectors normalize to zero, and closer vectors compare equal.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

namespace Engine {

// Engine space: y up, left-handed (+x right, +z forward).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a braced pair such as {1, 2} converts to a vector with z = 0.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Drops z, which is why the conversion has to be written out.
    constexpr explicit operator Vector2() const { return {x, y}; }

    // Declared here and defined below the struct, because a constexpr member of the struct's own
    // type needs the type to be complete.
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    // Component by index 0..2; throws std::out_of_range otherwise.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : Bad(i))); }
    // Returns a reference, so v[1] = 2 writes y.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : BadRef(i))); }

    // Cheaper than magnitude and enough for comparing lengths. Squares overflow to infinity long
    // before the components do: 2e19 squared is already beyond float range.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or zero when shorter than 1e-5.
    Vector3 normalized() const {
        float m = magnitude();
        // The threshold keeps a tiny length from being divided by. A NaN length fails the
        // comparison too and gives zero.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    constexpr void Set(float x_, float y_, float z_) { x = x_, y = y_, z = z_; }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(Vector3 o) { return x += o.x, y += o.y, z += o.z, *this; }
    constexpr Vector3& operator-=(Vector3 o) { return x -= o.x, y -= o.y, z -= o.z, *this; }
    constexpr Vector3& operator*=(float s) { return x *= s, y *= s, z *= s, *this; }
    // The divisor is a copy, so v /= v.x divides y and z by the old x. A zero divisor is not
    // checked for and gives infinities or NaN.
    constexpr Vector3& operator/=(float s) { return x /= s, y /= s, z /= s, *this; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments flips the sign. Right crossed with up gives
    // forward, and parallel vectors give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
    // Returns a unit copy, whereas the member without arguments changes its own object.
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    static float Distance(Vector3 a, Vector3 b) {
        // Subtracts by component because the two-vector operator- is declared after the struct and
        // is not visible here.
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
    }
    // A t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15. At t = 1 rounding can leave
    // the result slightly off b.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector3 from, Vector3 to);
    // Angle in degrees, signed by the direction of Cross(from, to) relative to axis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Spherical interpolation of direction and linear of length; t clamped to 0..1.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    // A t outside 0..1 keeps turning along the same arc and keeps changing the length linearly.
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    // Turns current towards target by at most maxRadiansDelta and changes its length by at most
    // maxMagnitudeDelta.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // The caller keeps currentVelocity between calls and passes it back unchanged. A deltaTime of
    // 0 leaves both position and velocity as they were.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);

private:
    // The float return type lets the throwing call sit in the conditional of operator[]. In a
    // constant expression a bad index therefore fails to compile.
    [[noreturn]] static float Bad(int) { throw std::out_of_range("Invalid Vector3 index!"); }
    // The writable operator[] needs an lvalue in its last branch, hence a second version returning
    // a reference.
    [[noreturn]] static float& BadRef(int) { throw std::out_of_range("Invalid Vector3 index!"); }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, Vector3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator/(Vector3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
// Equal when closer than 1e-5.
constexpr bool operator==(Vector3 a, Vector3 b) {
    // Compares squared distance with about 1e-10, the square of 1e-5. Equality is not transitive:
    // a chain of close vectors can end in an unequal pair, so it does not suit hashing or keys.
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}

}  // namespace Engine

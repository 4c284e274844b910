/*
 * Defines a float colour and a byte colour that convert into each other implicitly. Arithmetic and
 * blending on the float type are component-wise, include alpha and do not clamp the components, so
 * results may leave 0..1 until converted to bytes.
 */
#pragma once

#include <cstdint>
#include <stdexcept>

#include "engine/math/mathf.h"
#include "engine/math/vector4.h"

namespace Engine {

// RGBA colour, components nominally 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Alpha defaults to opaque here, whereas a default-constructed Color is all zero and so fully
    // transparent.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    // Only declared here because Color is still incomplete inside its own body; the constexpr
    // definitions follow the class.
    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Component by index 0..3; throws std::out_of_range otherwise.
    constexpr float operator[](int i) const {
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : (i == 3 ? a : Bad(i))));
    }
    constexpr float& operator[](int i) {
        // BadRef returns a reference so that the whole conditional stays an lvalue and can bind to
        // float&.
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : (i == 3 ? a : BadRef(i))));
    }

    // The weights add up to 1, so a grey keeps its own level; alpha plays no part.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // A t outside 0..1 extrapolates: from 0.2 to 0.6, t = 2 gives 1.0.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // Hue, saturation and value each 0..1.
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);
    // Hue wraps around, s at or below 0 gives the grey of level v, and alpha is 1.
    static Color HSVToRGB(float h, float s, float v);

private:
    // Reached only for a bad index, so valid indexes still work in constant expressions.
    [[noreturn]] static float Bad(int) { throw std::out_of_range("Invalid Color index!"); }
    [[noreturn]] static float& BadRef(int) { throw std::out_of_range("Invalid Color index!"); }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// Not pure {1, 1, 0}: as bytes it is 255, 235, 4.
inline constexpr Color Color::yellow{1, 0.921568632f, 0.0156862754f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Alpha is scaled too: white * 0.5f is half transparent as well as grey.
constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator*(float s, Color x) {
    return x * s;
}
// No check for zero; the divisor applies to alpha as well.
constexpr Color operator/(Color x, float s) {
    return {x.r / s, x.g / s, x.b / s, x.a / s};
}
bool operator==(Color x, Color y);

// RGBA colour with 8-bit components.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Components clamped to 0..1 and rounded to 0..255.
    Color32(Color c);
    // Converting back restores the same bytes, since n / 255 times 255 rounds to n.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // t is clamped to 0..1, so unlike Color::LerpUnclamped it cannot extrapolate.
    static Color32 Lerp(Color32 x, Color32 y, float t);
    friend constexpr bool operator==(Color32, Color32) = default;
};

}  // namespace Engine

/*
 * Converts colours between RGB and HSV and between float and byte components. Float input to bytes
 * is clamped and rounded, while blending two byte colours truncates.
 */
#include "engine/math/color.h"

#include <cmath>

namespace Engine {

bool operator==(Color x, Color y) {
    return Vector4(x) == Vector4(y);
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    float max = rgb.maxColorComponent();
    float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    float delta = max - min;
    v = max;
    // Greys have no hue and black no saturation; returning here also avoids dividing by zero
    // below.
    if (delta <= 0.0f || max <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / max;
    float hue;
    if (rgb.r == max)
        hue = (rgb.g - rgb.b) / delta;
    else if (rgb.g == max)
        hue = 2.0f + (rgb.b - rgb.r) / delta;
    else
        hue = 4.0f + (rgb.r - rgb.g) / delta;
    hue /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, then about -0.083, which
    // wraps to 0.917.
    if (hue < 0.0f) hue += 1.0f;
    h = hue;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    // Only the fraction of the hue counts, so 1.25 acts as 0.25: hh is 1.5, sector 1, f 0.5, and
    // full s and v give (0.5, 1, 0).
    float hh = (h - std::floor(h)) * 6.0f;
    // A tiny negative hue can round up to exactly 6 above; the remainder brings it back to sector
    // 0.
    int sector = static_cast<int>(hh) % 6;
    float f = hh - std::floor(hh);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

namespace {
std::uint8_t ToByte(float f) {
    // 0.5 becomes 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f));
}
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is computed as int, so it may be negative. The fraction is dropped: 0 to 255
    // at 0.5 gives 127.
    return static_cast<std::uint8_t>(a + (b - a) * t);
}
}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 x, Color32 y, float t) {
    // Keeps each result between the two input bytes, so the cast back to a byte cannot overflow.
    t = Mathf::Clamp01(t);
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

}  // namespace Engine

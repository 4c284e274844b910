/*
 * Gathers stateless scalar maths for floats and ints, used by the vector, rectangle and quaternion
 * code. Thin wrappers pass straight to the standard library, so its domain rules hold: the square
 * root or logarithm of a negative number is NaN. Lerp and InverseLerp limit their range through
 * Clamp01, which is Clamp with fixed bounds. The constexpr members also work in constant
 * expressions.
 */
#pragma once

#include <cmath>
#include <limits>

namespace Engine {

// Scalar helpers with the engine's float conventions (angles in degrees where named so).
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // Multiply degrees by this to get radians: 180 gives PI. Rad2Deg is its reciprocal.
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // Smallest positive (denormal) float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    // If either argument is NaN the comparison is false and b is returned; the float Max does the
    // same.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    // Change of base: Log(8, 2) is ln 8 / ln 2, about 3.
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Rounds half to even.
    static float Round(float f) { return std::nearbyint(f); }
    // Rounds down before the cast, which alone would cut towards zero: -1.5 gives -2, not -1. The
    // rounded value must fit in an int, here and in the two conversions below.
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
    static int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
    // 1 for zero and positive values, -1 for negative values.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Clamp(float value, float min, float max) {
        // NaN fails both comparisons and comes back unchanged, so Gradient::Evaluate tests for it
        // before calling Clamp01.
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // Clamping t stops at the ends: Lerp(10, 20, 1.5) gives 20, where LerpUnclamped gives 25.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a equals b.
    static constexpr float InverseLerp(float a, float b, float value) {
        // The test avoids 0 / 0. Descending ranges work too: with a = 20, b = 10 and value = 15
        // the quotient is -5 / -10 = 0.5.
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float SmoothStep(float from, float to, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t);
    // Critically damped spring towards target; currentVelocity is updated in place.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    // t wrapped into [0, length].
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Equal within a relative tolerance of 1e-6 (absolute 8 * Epsilon near zero).
    static bool Approximately(float a, float b);
    // value - 1 flips the lowest set bit and those below it, so the AND is zero only when a single
    // bit is set: 8 & 7 is 0, but 6 & 5 is 4. The first test rules out zero and negatives.
    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static int NextPowerOfTwo(int value);
    static int ClosestPowerOfTwo(int value);
};

}  // namespace Engine

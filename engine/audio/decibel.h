#pragma once
// Decibels and linear gain; -80 dB and below is silence.
#include <cmath>

namespace Engine {

constexpr float kSilenceDecibels = -80.0f;

inline float DecibelsToGain(float db) { return db <= kSilenceDecibels ? 0.0f : std::pow(10.0f, db / 20.0f); }

}  // namespace Engine

#pragma once
// Reads RIFF/WAVE data: PCM 8, 16, 24 and 32 bit integers and 32-bit IEEE floats.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace Engine {

struct WavData {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved, -1..1
};

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws WavError naming what is wrong.
WavData ReadWav(std::span<const uint8_t> bytes);

}  // namespace Engine

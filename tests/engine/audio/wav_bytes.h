#pragma once
// Builds small RIFF/WAVE files for tests.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::AudioTests {

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// `frames` frames of `channels` channels; every sample's bytes come from `sample`.
inline std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                const std::vector<uint8_t>& sampleBytes, size_t frames) {
    std::vector<uint8_t> data;
    for (size_t i = 0; i < frames * channels; ++i) data.insert(data.end(), sampleBytes.begin(), sampleBytes.end());
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, uint32_t(4 + 8 + 16 + 8 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * (bits / 8));
    Put16(b, uint16_t(channels * (bits / 8)));
    Put16(b, bits);
    PutTag(b, "data");
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Mono 16-bit silence lasting `seconds` at 1000 Hz.
inline std::vector<uint8_t> SilentWav(double seconds) {
    return Wav(1, 1, 1000, 16, {0, 0}, size_t(seconds * 1000));
}

// Mono 16-bit samples all at `level` (-1..1) lasting `seconds` at 1000 Hz: a clip whose mixed
// level is its gain times `level`.
inline std::vector<uint8_t> LevelWav(double seconds, double level) {
    const auto v = static_cast<int16_t>(level * 32767.0);
    return Wav(1, 1, 1000, 16, {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)}, size_t(seconds * 1000));
}

}  // namespace Engine::AudioTests

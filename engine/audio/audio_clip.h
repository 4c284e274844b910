#pragma once
// AudioClip: decoded sample data (interleaved floats in -1..1) with its format.
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class AudioClip final : public Object {
public:
    // Throws std::invalid_argument unless channels >= 1, frequency >= 1 and the data holds
    // whole frames.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int samples() const { return samples_; }  // frames per channel
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
    std::span<const float> data() const { return data_; }

private:
    int channels_;
    int frequency_;
    int samples_;
    std::vector<float> data_;
};

}  // namespace Engine

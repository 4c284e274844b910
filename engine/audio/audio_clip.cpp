/*
 * Takes over decoded samples and rejects a format that would break the frame arithmetic.
 */
#include "engine/audio/audio_clip.h"

#include <stdexcept>

namespace Engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : Object(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(interleaved)) {
    if (channels < 1) throw std::invalid_argument("audio clip needs at least one channel");
    if (frequency < 1) throw std::invalid_argument("audio clip needs a positive frequency");
    if (data_.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip data does not hold whole frames");
    // Six floats in two channels make three frames; the checks above rule out a division by zero
    // and a remainder.
    samples_ = static_cast<int>(data_.size() / static_cast<size_t>(channels));
}

}  // namespace Engine

/*
 * Mixes a stereo block on demand: the first read in a frame calls Mix, and the level readers go
 * through the same block. mixedFrame_ records the frame it was made for, so later reads in that
 * frame reuse it.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"

namespace Engine {

// NaN is handled first because the comparisons in clamp would let it through.
void AudioListener::SetVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioListener::Awake() {
    // The longest frame the game clocks accept, so that warm frames never grow the block.
    output_.reserve(2 * static_cast<size_t>(std::ceil(TimeState{}.maximumDeltaTime * kOutputRate)) + 2);
}

std::span<const float> AudioListener::output() {
    if (mixedFrame_ != Time::frameCount()) Mix(Time::deltaTime());
    return output_;
}

void AudioListener::Mix(double seconds) {
    // Set before the early return below, so a frame without sound is not mixed again either.
    mixedFrame_ = Time::frameCount();
    const bool hears = isActiveAndEnabled() && !pause_ && seconds > 0;
    const double frames = hears ? std::round(seconds * kOutputRate) : 0.0;
    // Two floats per frame: 0.02 s at 48000 Hz gives 960 frames and 1920 floats. When nothing is
    // heard the block is empty, not filled with zeros.
    output_.assign(2 * static_cast<size_t>(frames), 0.0f);
    if (output_.empty()) return;
    for (AudioSource* source : AudioSource::enabledSources()) source->MixInto(output_);
}

float AudioListener::OutputRms() {
    const std::span<const float> block = output();
    if (block.empty()) return 0.0f;
    double sum = 0;
    for (float v : block) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(block.size())));
}

float AudioListener::OutputPeak() {
    float peak = 0;
    for (float v : output()) peak = std::max(peak, std::abs(v));
    return peak;
}

}  // namespace Engine

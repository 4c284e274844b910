#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioListener::SetVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

}  // namespace Engine

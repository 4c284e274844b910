#pragma once
// One row of the audio settings' mixer group table.
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/ref.h"
#include "kestrune/audio/settings/mixer_group_type.h"

namespace Kestrune::Audio {

struct MixerGroupData {
    Engine::Ref<Engine::AudioMixerGroup> group;  // output group of sources of this row
    MixerGroupType type = MixerGroupType::Master;
    std::string exposedVolumeName;  // the mixer's exposed volume parameter of `group`, decibels
    int minId = 0;                  // audio ids minId..maxId play into `group`
    int maxId = 0;
    int max_volume = 0;  // decibels for volume 1
    int min_volume = 0;  // decibels for a volume just above 0
};

}  // namespace Kestrune::Audio

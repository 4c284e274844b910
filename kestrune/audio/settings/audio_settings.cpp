/*
 * Answers lookups in the mixer group table and turns volumes from 0 to 1 into decibel writes on
 * its rows. Volume setters convert per row and pass the result to WriteRow, which takes an active
 * focus into account. The static calls fetch the settings instance first; without it, setters do
 * nothing and lookups return null or an empty list.
 */
#include "kestrune/audio/settings/audio_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/log/debug.h"

namespace Kestrune::Audio {

float AudioSettings::ToDecibels(const MixerGroupData& row, float volumePercent) {
    // Zero means mute, not the row's minimum. NaN is caught here because the clamp would let it
    // through.
    if (volumePercent == 0 || std::isnan(volumePercent)) return MUSIC_MUTE_VOLUME;
    const float v = std::clamp(volumePercent, 0.0f, 1.0f);
    const auto lo = static_cast<float>(row.min_volume);
    const auto hi = static_cast<float>(row.max_volume);
    // For a range of -40 to 0, a volume of 0.5 gives -20; anything above 1 is clamped and gives 0.
    return lo + v * (hi - lo);
}

void AudioSettings::SetVolume(MixerGroupType type, float volumePercent) {
    AudioSettings* self = Instance();
    if (!self || !self->mixer()) return;
    for (size_t i = 0; i < self->_groupData.size(); ++i)
        if (self->_groupData[i].type == type) self->WriteRow(i, ToDecibels(self->_groupData[i], volumePercent));
}

void AudioSettings::SetGroupVolume(std::string_view groupName, float volumePercent) {
    AudioSettings* self = Instance();
    if (!self || !self->mixer()) return;
    for (size_t i = 0; i < self->_groupData.size(); ++i)
        if (const auto* group = self->_groupData[i].group.Get(); group && group->name() == groupName)
            self->WriteRow(i, ToDecibels(self->_groupData[i], volumePercent));
}

Engine::AudioMixerGroup* AudioSettings::GetOutputGroup(int key) {
    const AudioSettings* self = Instance();
    if (!self) return nullptr;
    for (const MixerGroupData& row : self->_groupData)
        if (row.minId <= key && key <= row.maxId) return row.group.Get();
    return nullptr;
}

Engine::AudioMixerGroup* AudioSettings::GetOutputGroup(std::string_view name) {
    const AudioSettings* self = Instance();
    if (!self) return nullptr;
    for (const MixerGroupData& row : self->_groupData)
        if (auto* group = row.group.Get(); group && group->name() == name) return group;
    return nullptr;
}

// The rows are copies; changing them leaves the table as it is.
std::vector<MixerGroupData> AudioSettings::GetGroupData(MixerGroupType type) {
    std::vector<MixerGroupData> rows;
    if (const AudioSettings* self = Instance())
        for (const MixerGroupData& row : self->_groupData)
            if (row.type == type) rows.push_back(row);
    return rows;
}

void AudioSettings::SetDefaultFadeSpeed(float fadeSpeed) {
    if (AudioSettings* self = Instance()) self->_defaultFadeSpeed = fadeSpeed;
}

void AudioSettings::SetLanguageType(std::string type) {
    if (AudioSettings* self = Instance()) self->_languageType = std::move(type);
}

}  // namespace Kestrune::Audio

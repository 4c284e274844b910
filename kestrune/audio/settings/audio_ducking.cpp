// AudioSettings: ducking of the group table and the writes that respect it.
#include <algorithm>
#include <cmath>

#include "engine/log/debug.h"
#include "kestrune/audio/settings/audio_settings.h"

namespace Kestrune::Audio {

// Scales the level's position within the row's range, not the decibels themselves. For a range of
// -40 to 0, a level of -20 above the mute value sits at 0.5; a factor of 0.5 makes that 0.25,
// giving -30.
float AudioSettings::DuckedDecibels(const MixerGroupData& row, float unducked, float factor) {
    const auto lo = static_cast<float>(row.min_volume);
    const auto hi = static_cast<float>(row.max_volume);
    // Muted rows stay muted, equal bounds would divide by zero, and the negated test also turns
    // away a NaN factor.
    if (unducked <= MUSIC_MUTE_VOLUME || hi == lo || !(factor >= 0)) return unducked;
    const float f = (unducked - lo) / (hi - lo);
    // A level at or below the minimum is kept, as the clamp would raise it to the minimum.
    if (!(f > 0)) return unducked;
    return lo + (hi - lo) * std::clamp(f * factor, 0.0f, 1.0f);
}

// An unknown group counts as Master, so every duckable row then gets the unfocus factor.
MixerGroupType AudioSettings::FocusTypeOf(const Engine::AudioMixerGroup* group) {
    const AudioSettings* self = Instance();
    if (!self || !group) return MixerGroupType::Master;
    for (const MixerGroupData& row : self->_groupData)
        if (row.group.Get() == group) return row.type;
    return MixerGroupType::Master;
}

// With powers 1 (focus) and 0.5 (unfocus) and one focus each on Voice and Sound, Voice gets 1 *
// 0.5 = 0.5 and Music gets 0.5 * 0.5 = 0.25.
float AudioSettings::FactorOf(MixerGroupType type) const {
    const int own = _focusCounts[static_cast<size_t>(type)];
    return std::pow(_focusPower, static_cast<float>(own)) * std::pow(_unfocusPower, static_cast<float>(_focusTotal - own));
}

// Needs a valid row index and a mixer; callers test for the mixer first.
void AudioSettings::WriteRow(size_t row, float decibels) {
    const MixerGroupData& data = _groupData[row];
    float value = decibels;
    if (row < _isDucked.size() && _isDucked[row]) {
        // Kept so that the end of the focus restores this newer level and not the one captured at
        // its start.
        _unducked[row] = decibels;
        value = DuckedDecibels(data, decibels, FactorOf(data.type));
    }
    if (!_mixer->SetFloat(data.exposedVolumeName, value))
        Engine::Debug::LogWarning("AudioSettings: the mixer has no exposed parameter \"" + data.exposedVolumeName + "\"");
}

void AudioSettings::ApplyDucking() {
    for (size_t i = 0; i < _groupData.size(); ++i) {
        if (!_isDucked[i]) continue;
        const MixerGroupData& row = _groupData[i];
        // Computed from the stored unducked level each time, so repeated focus changes do not
        // compound.
        _mixer->SetFloat(row.exposedVolumeName,
                         _focusTotal > 0 ? DuckedDecibels(row, _unducked[i], FactorOf(row.type)) : _unducked[i]);
    }
}

void AudioSettings::SetFoucs(Engine::AudioMixerGroup* group, bool isEnter) { SetFoucs(FocusTypeOf(group), isEnter); }

void AudioSettings::SetFoucs(MixerGroupType focusedType, bool isEnter) {
    AudioSettings* self = Instance();
    if (!self || !self->mixer()) return;
    int& own = self->_focusCounts[static_cast<size_t>(focusedType)];
    if (isEnter) {
        if (self->_focusTotal == 0) {
            // The first focus takes every duckable row's present value as its unducked value.
            self->_unducked.assign(self->_groupData.size(), 0.0f);
            self->_isDucked.assign(self->_groupData.size(), 0);
            for (size_t i = 0; i < self->_groupData.size(); ++i) {
                const MixerGroupData& row = self->_groupData[i];
                if (row.type == MixerGroupType::Master) continue;
                // A row whose parameter cannot be read stays unflagged and is left out of ducking.
                self->_isDucked[i] = self->_mixer->GetFloat(row.exposedVolumeName, self->_unducked[i]);
            }
        }
        ++own;
        ++self->_focusTotal;
    } else {
        // A leave without a matching enter of the same type changes nothing, so counts never go
        // negative.
        if (own == 0) return;
        --own;
        --self->_focusTotal;
    }
    self->ApplyDucking();
    // Cleared only after ApplyDucking, which skips unflagged rows and would otherwise leave them
    // at their ducked levels.
    if (self->_focusTotal == 0) self->_isDucked.assign(self->_isDucked.size(), 0);
}

bool AudioSettings::SetExposedFloat(std::string_view name, float decibels) {
    AudioSettings* self = Instance();
    if (!self || !self->mixer()) return false;
    bool ducked = false;
    for (size_t i = 0; i < self->_isDucked.size(); ++i) {
        // There is no early exit, because several rows may share one parameter name and each keeps
        // its own unducked level.
        if (!self->_isDucked[i] || self->_groupData[i].exposedVolumeName != name) continue;
        self->WriteRow(i, decibels);
        ducked = true;
    }
    return ducked || self->_mixer->SetFloat(name, decibels);
}

}  // namespace Kestrune::Audio

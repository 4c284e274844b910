/*
 * Replaces the four saved sound values in one call, unchecked and unclamped, and leaves the
 * mute-by-focus flag alone.
 */
#include "kestrune/audio/settings/init_music_settings.h"

namespace Kestrune::Audio {

void InitMusicSettings::SetMusicSettings(bool musicEnable, float musicVolume, bool soundEnable, float soundVolume) {
    musicEnable_ = musicEnable;
    musicVolume_ = musicVolume;
    soundEnable_ = soundEnable;
    soundVolume_ = soundVolume;
}

}  // namespace Kestrune::Audio

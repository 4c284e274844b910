/*
 * Forwards focus handling's questions to two sources: the live music and sound switches are read
 * and set on KesAudio, while the saved switches and the mute-by-focus flag are read from
 * InitMusicSettings, which InitScene fills before the intro video plays.
 */
#include "kestrune/integration/startup/audio_focus_channels.h"

#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/settings/init_music_settings.h"

namespace Kestrune {

using Audio::InitMusicSettings;
using Audio::KesAudio;

bool AudioFocusChannels::musicEnable() const { return KesAudio::musicEnable(); }
void AudioFocusChannels::SetMusicEnable(bool enable) { KesAudio::SetMusicEnable(enable); }
bool AudioFocusChannels::soundEnable() const { return KesAudio::soundEnable(); }
void AudioFocusChannels::SetSoundEnable(bool enable) { KesAudio::SetSoundEnable(enable); }
bool AudioFocusChannels::savedMusicEnable() const { return InitMusicSettings::MusicEnable(); }
bool AudioFocusChannels::savedSoundEnable() const { return InitMusicSettings::SoundEnable(); }
bool AudioFocusChannels::isMuteByFocus() const { return InitMusicSettings::IsMuteByFocus(); }

}  // namespace Kestrune

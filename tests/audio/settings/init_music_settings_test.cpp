/*
 * Checks the static music and sound switches, which are plain stored values shared by the whole
 * process.
 */
#include "kestrune/audio/settings/init_music_settings.h"

#include <gtest/gtest.h>

namespace Kestrune::Audio {
namespace {

TEST(InitMusicSettings, StartsOnAtFullVolumeAndStoresWhatItIsGiven) {
    // Reads the starting values, so a test that ran earlier in this process and left them changed
    // would make these lines fail.
    EXPECT_TRUE(InitMusicSettings::MusicEnable());
    EXPECT_EQ(InitMusicSettings::MusicVolume(), 1.0f);
    EXPECT_TRUE(InitMusicSettings::SoundEnable());
    EXPECT_EQ(InitMusicSettings::SoundVolume(), 1.0f);
    EXPECT_FALSE(InitMusicSettings::IsMuteByFocus());

    InitMusicSettings::SetMusicSettings(false, 1.5f, true, -0.25f);  // stored unchecked
    // Each switch is separate from its volume: music is off and still keeps 1.5.
    EXPECT_FALSE(InitMusicSettings::MusicEnable());
    EXPECT_EQ(InitMusicSettings::MusicVolume(), 1.5f);
    EXPECT_TRUE(InitMusicSettings::SoundEnable());
    EXPECT_EQ(InitMusicSettings::SoundVolume(), -0.25f);
    InitMusicSettings::SetMuteByFocus(true);
    EXPECT_TRUE(InitMusicSettings::IsMuteByFocus());
    InitMusicSettings::SetSoundEnable(false);
    EXPECT_FALSE(InitMusicSettings::SoundEnable());
    EXPECT_FALSE(InitMusicSettings::MusicEnable());
    // Puts the starting values back for later tests.
    InitMusicSettings::SetMusicSettings(true, 1, true, 1);
    InitMusicSettings::SetMuteByFocus(false);
}

}  // namespace
}  // namespace Kestrune::Audio

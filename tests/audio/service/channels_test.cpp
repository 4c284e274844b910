/*
 * Checks that channel switches and volumes arrive in the mixer as decibels, that getters return
 * what was stored, and what is left when the settings are not loaded. The channel values are
 * static and outlive a test, so cases start from the fixture's reset, which turns the switches on
 * and sets the volumes to 0.5.
 */
#include "tests/audio/service/service_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class ChannelsTest : public ServiceFixture {};

TEST_F(ChannelsTest, SwitchesAndVolumesWriteTheirChannelRows) {
    using Step = void (*)();
    // Apart from BgmVolume, which has its own range, the expected levels fit 40 * (volume - 1):
    // 0.5 gives -20, 0.3 gives -28 and 1 gives 0. A volume of 0 or a channel switched off gives
    // -80. The raw field rows show that a direct write reaches the mixer with the next setter call
    // and not before.
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* parameter;
        float db;
    } cases[] = {
        {"voice off", {[] { KesAudio::SetVoiceEnable(false); }}, "VoiceVolume", -80},
        {"voice on again", {[] { KesAudio::SetVoiceEnable(false); }, [] { KesAudio::SetVoiceEnable(true); }},
         "VoiceVolume", -20},
        {"music volume while off", {[] { KesAudio::SetMusicEnable(false); }, [] { KesAudio::SetMusicVolume(0.3f); }},
         "MusicVolume", -80},
        {"music on after volume", {[] { KesAudio::SetMusicEnable(false); }, [] { KesAudio::SetMusicVolume(0.3f); },
                                   [] { KesAudio::SetMusicEnable(true); }},
         "MusicVolume", -28},
        {"second music row", {[] { KesAudio::SetMusicVolume(0.3f); }}, "BgmVolume", -22.5f},
        {"master", {[] { KesAudio::SetMasterVolume(1); }}, "MasterVolume", 0},
        {"ui sound off", {[] { KesAudio::SetUiSoundEnable(false); }}, "UIVolume", -80},
        {"sound volume zero", {[] { KesAudio::SetSoundVolume(0); }}, "SoundVolume", -80},
        {"sound keeps its own switch", {[] { KesAudio::SetMusicEnable(false); }}, "SoundVolume", -20},
        {"raw field writes no row", {[] { KesAudio::_soundVolume = 1; }}, "SoundVolume", -20},
        {"raw field is the stored volume", {[] { KesAudio::_soundVolume = 1; }, [] { KesAudio::SetSoundEnable(true); }},
         "SoundVolume", 0},
    };
    for (const auto& c : cases) {
        ResetChannels();
        for (Step step : c.steps) step();
        EXPECT_NEAR(Db(c.parameter), c.db, 1e-3) << c.name;
    }
    ResetChannels();
}

TEST_F(ChannelsTest, GettersReadBackTheStoredValues) {
    KesAudio::SetVoiceEnable(false);
    KesAudio::SetMusicVolume(0.3f);
    KesAudio::SetUiSoundVolume(0.9f);
    EXPECT_FALSE(KesAudio::voiceEnable());
    EXPECT_FLOAT_EQ(KesAudio::musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(KesAudio::uiSoundVolume(), 0.9f);
    EXPECT_FLOAT_EQ(KesAudio::_uiSoundVolume, 0.9f);
    EXPECT_TRUE(KesAudio::musicEnable());
}

class ChannelsNotLoadedTest : public ServiceFixture {
protected:
    bool LoadSettings() const override { return false; }
};

TEST_F(ChannelsNotLoadedTest, SettersStoreTheirValueAndLogTheSettingsError) {
    Engine::LogCapture log;
    KesAudio::SetMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(KesAudio::musicVolume(), 0.7f);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Runtime Change To Use InitAsync FullName : Kestrune.Audio.AudioSettings"));
    // Without settings the fade speed reads 0.2, and a play request gives no handle at all rather
    // than one waiting in Prepare.
    EXPECT_FLOAT_EQ(KesAudio::_defaultFadeSpeed(), 0.2f);
    EXPECT_EQ(KesAudio::PlayMusic(1), nullptr);
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

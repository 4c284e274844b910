/*
 * Checks how audio settings are read from their asset and used: a channel volume becomes decibels
 * in each matching row, and an id or a name finds a mixer group. Most cases run on the settings
 * file that the fixture writes, where the Music channel owns two rows with different ranges. The
 * last two fixtures cover settings without a mixer, where calls are silently ignored, and settings
 * that were never loaded, where calls log an error.
 */
#include "kestrune/audio/settings/audio_settings.h"

#include <cmath>

#include "kestrune/audio/settings/register_types.h"
#include "tests/audio/support/audio_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class AudioSettingsTest : public AudioFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override { RegisterAudioSettingsTypes(registry); }
};

// Zero, negative zero and not-a-number mute the row at -80, below its own range. Any other volume
// is clamped to 0..1 and placed linearly between the row's limits, so 0.5 gives -40 + 0.5 x 40 =
// -20. A negative volume therefore lands on the minimum and does not mute.
TEST(AudioSettingsMapping, VolumeToDecibels) {
    MixerGroupData row;
    row.min_volume = -40;
    row.max_volume = 0;
    const struct {
        float volume;
        float db;
    } cases[] = {{0, -80},      {1e-6f, -40},  {0.5f, -20}, {1, 0},
                 {1.7f, 0},     {-0.5f, -40},  {-0.0f, -80}, {std::nanf(""), -80}};
    for (const auto& c : cases) EXPECT_NEAR(AudioSettings::ToDecibels(row, c.volume), c.db, 1e-3) << c.volume;
}

TEST_F(AudioSettingsTest, ReadsTheAuthoredAssetWithDefaultsForTheRest) {
    // The setters further down change this same object, so the reference sees their effect without
    // being fetched again.
    const AudioSettings& s = *AudioSettings::Loaded();
    // The asset holds the fade speed, the mixer and the rows. File formats and focus powers are
    // absent from it and come from the defaults.
    EXPECT_EQ(s.audioFileFormat(), "Audio_{0:00000}");
    EXPECT_EQ(s.sceneAudioFileFormat(), "SceneAudio_{0:00000}");
    EXPECT_EQ(s.voiceFileFormat(), "Voice_{0:0000000000}");
    EXPECT_FLOAT_EQ(s.focusPower(), 1.25f);
    EXPECT_FLOAT_EQ(s.unfocusPower(), 0.5f);
    EXPECT_FLOAT_EQ(s.fadeSpeed(), 0.5f);
    ASSERT_EQ(s.groupData().size(), 6u);
    EXPECT_EQ(s.groupData()[2].group->name(), "Bgm");
    AudioSettings::SetLanguageType("tw/");
    // The language prefix is joined to the format, so it ends up ahead of the padded id.
    EXPECT_EQ(s.voiceFileFormat(), "tw/Voice_{0:0000000000}");
    AudioSettings::SetDefaultFadeSpeed(0.3f);
    EXPECT_FLOAT_EQ(s.fadeSpeed(), 0.3f);
}

// One volume gives each row a different level: 0.5 is -20 in Music's -40..0 and -17.5 in Bgm's
// -30..-5. At zero both go to -80, and at 1.7 each stops at its own maximum.
TEST_F(AudioSettingsTest, SetVolumeWritesEveryRowOfTheChannel) {
    const struct {
        float volume;
        float music, bgm;
    } cases[] = {{0, -80, -80}, {1e-6f, -40, -30}, {0.5f, -20, -17.5f}, {1.7f, 0, -5}, {-1, -40, -30}};
    for (const auto& c : cases) {
        AudioSettings::SetVolume(MixerGroupType::Music, c.volume);
        EXPECT_NEAR(Db("MusicVolume"), c.music, 1e-3) << c.volume;
        EXPECT_NEAR(Db("BgmVolume"), c.bgm, 1e-3) << c.volume;
        // Sound belongs to another channel and must keep the level it started with.
        EXPECT_EQ(Db("SoundVolume"), 0.0f) << c.volume;
    }
}

TEST_F(AudioSettingsTest, SetGroupVolumeWritesRowsOfThatGroup) {
    AudioSettings::SetGroupVolume("Bgm", 0.5f);
    EXPECT_NEAR(Db("BgmVolume"), -17.5f, 1e-3);
    EXPECT_EQ(Db("MusicVolume"), 0.0f);
    // No row has this group; the call must simply return.
    AudioSettings::SetGroupVolume("Nothing", 0.5f);
}

TEST_F(AudioSettingsTest, OutputGroupByIdRangeOrName) {
    // Both ends of a row's id range are included, so 99 is still Music and 100 is already Bgm. Id
    // 200 falls in the gap before Sound's 1000 and finds no group.
    const struct {
        int id;
        const char* group;
    } cases[] = {{1, "Music"}, {99, "Music"}, {100, "Bgm"}, {199, "Bgm"}, {1500, "Sound"}, {200, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        Engine::AudioMixerGroup* group = AudioSettings::GetOutputGroup(c.id);
        // Null becomes "none" on both sides, so a missing group is compared without being
        // dereferenced.
        EXPECT_EQ(group ? group->name() : "none", c.group ? c.group : "none") << c.id;
    }
    EXPECT_EQ(AudioSettings::GetOutputGroup("Voice")->name(), "Voice");
    EXPECT_EQ(AudioSettings::GetOutputGroup("Missing"), nullptr);
    const auto music = AudioSettings::GetGroupData(MixerGroupType::Music);
    // Rows come back in the order of the settings file. A type without rows gives an empty list.
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0].exposedVolumeName, "MusicVolume");
    EXPECT_EQ(music[1].exposedVolumeName, "BgmVolume");
    EXPECT_TRUE(AudioSettings::GetGroupData(MixerGroupType::Else).empty());
}

class AudioSettingsWithoutMixerTest : public AudioSettingsTest {
protected:
    bool WithMixer() const override { return false; }
};

TEST_F(AudioSettingsWithoutMixerTest, SetVolumeDoesNothing) {
    Engine::LogCapture log;
    AudioSettings::SetVolume(MixerGroupType::Music, 0.5f);
    AudioSettings::SetGroupVolume("Music", 0.5f);
    EXPECT_EQ(AudioSettings::Loaded()->mixer(), nullptr);
    // A missing mixer is accepted quietly, unlike settings that are not loaded.
    EXPECT_EQ(log.Count(), 0u);
}

class AudioSettingsNotLoadedTest : public AudioSettingsTest {
protected:
    // Skips InitAsync in SetUp. Mixer() and Db() can't be used in these tests, as they read the
    // loaded settings.
    bool LoadSettings() const override { return false; }
};

TEST_F(AudioSettingsNotLoadedTest, OperationsLogTheSettingsErrorAndDoNothing) {
    Engine::LogCapture log;
    AudioSettings::SetVolume(MixerGroupType::Music, 0.5f);
    // Id 12 lies in Music's range, so the null comes from the missing settings and not from the
    // id.
    EXPECT_EQ(AudioSettings::GetOutputGroup(12), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error,
                             "Runtime Change To Use InitAsync FullName : Kestrune.Audio.AudioSettings"));
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

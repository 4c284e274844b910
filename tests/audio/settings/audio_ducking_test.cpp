/*
 * Checks how focusing one mixer channel raises it and lowers the others, and how leaving the focus
 * brings the old levels back. A factor scales a row's distance above its minimum, not the decibel
 * figure itself: 1.25 for the focused channel and 0.5 for the rest. Settings keep an unducked
 * value for each row and derive the heard one from it, so volume setters and focus changes may
 * come in any mix. Focuses are counted and their factors multiply.
 */
#include <cmath>

#include "kestrune/audio/settings/audio_settings.h"
#include "kestrune/audio/settings/register_types.h"
#include "tests/audio/support/audio_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class AudioDuckingTest : public AudioFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override { RegisterAudioSettingsTypes(registry); }
    // Works only with settings that have a mixer, because Mixer() dereferences it.
    Engine::AudioMixerGroup* Group(const char* name) { return Mixer().FindGroup(name); }
};

TEST(AudioDuckingMath, RowValueUnderAFactor) {
    MixerGroupData row;
    row.min_volume = -40;
    row.max_volume = 0;
    MixerGroupData flat = row;
    flat.max_volume = -40;
    const struct {
        const char* name;
        // Held by reference, so `row` and `flat` have to outlive the table.
        const MixerGroupData& row;
        float unducked, factor, db;
    } cases[] = {
        {"raised", row, -10, 1.25f, -2.5f},          {"lowered", row, -20, 0.5f, -30},
        {"clamped at the top", row, -2, 1.25f, 0},   {"muted row stays muted", row, -80, 1.25f, -80},
        {"below the range stays", row, -60, 0.5f, -60}, {"at the bottom stays", row, -40, 1.25f, -40},
        {"flat row keeps its value", flat, -40, 0.5f, -40}, {"no factor", row, -10, std::nanf(""), -10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AudioSettings::DuckedDecibels(c.row, c.unducked, c.factor), c.db, 1e-4) << c.name;
}

TEST_F(AudioDuckingTest, EnteringAndLeavingAreExactInverses) {
    AudioSettings::SetVolume(MixerGroupType::Sound, 0.75f);  // -10 dB
    AudioSettings::SetVolume(MixerGroupType::Music, 0.5f);   // -20 dB, Bgm -17.5
    AudioSettings::SetVolume(MixerGroupType::Master, 0.5f);  // -20 dB
    AudioSettings::SetFoucs(Group("Sound"), true);
    EXPECT_NEAR(Db("SoundVolume"), -2.5f, 1e-4);
    EXPECT_NEAR(Db("MusicVolume"), -30, 1e-4);
    // Bgm has its own range of -30..-5: it sits 12.5 dB above its minimum, half of that is 6.25,
    // and -30 + 6.25 = -23.75. It follows Music because both rows carry the Music type.
    EXPECT_NEAR(Db("BgmVolume"), -23.75f, 1e-4);
    EXPECT_NEAR(Db("VoiceVolume"), 0.0f - 40 + 40 * 0.5f * 1.0f, 1e-4);  // 0 dB (f 1) halved
    EXPECT_NEAR(Db("MasterVolume"), -20, 1e-4);                         // never ducked
    EXPECT_EQ(AudioSettings::Loaded()->focusCount(), 1);
    AudioSettings::SetFoucs(Group("Sound"), false);
    EXPECT_FLOAT_EQ(Db("SoundVolume"), -10);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -20);
    EXPECT_FLOAT_EQ(Db("BgmVolume"), -17.5f);
    EXPECT_FLOAT_EQ(Db("VoiceVolume"), 0);

    // Raising -2 dB gives -40 + 38 x 1.25 = 7.5, which is cut to 0. Dividing the heard 0 dB by
    // 1.25 on leaving would give -8, so the return to -2 must come from the stored unducked value.
    AudioSettings::SetVolume(MixerGroupType::Sound, 0.95f);  // -2 dB: entering clamps at 0 dB
    AudioSettings::SetFoucs(Group("Sound"), true);
    EXPECT_NEAR(Db("SoundVolume"), 0, 1e-4);
    AudioSettings::SetFoucs(Group("Sound"), false);
    EXPECT_FLOAT_EQ(Db("SoundVolume"), -2);
}

TEST_F(AudioDuckingTest, MutedRowsStayMutedAndSettersWhileDuckedChangeTheUnduckedValue) {
    AudioSettings::SetVolume(MixerGroupType::Music, 0);
    AudioSettings::SetVolume(MixerGroupType::Sound, 0.75f);
    AudioSettings::SetFoucs(Group("Sound"), true);
    EXPECT_EQ(Db("MusicVolume"), -80);
    AudioSettings::SetVolume(MixerGroupType::Music, 0.5f);  // while ducked: -20 unducked, -30 heard
    EXPECT_NEAR(Db("MusicVolume"), -30, 1e-4);
    AudioSettings::SetGroupVolume("Sound", 0.5f);  // -20 unducked, raised to -15
    EXPECT_NEAR(Db("SoundVolume"), -15, 1e-4);
    // Writing a parameter by its exposed name passes through the same ducking: -40 + 10 x 1.25 =
    // -27.5. The -30 that was written becomes the level restored when the focus ends.
    EXPECT_TRUE(AudioSettings::SetExposedFloat("SoundVolume", -30));  // raised to -27.5
    EXPECT_NEAR(Db("SoundVolume"), -27.5f, 1e-4);
    AudioSettings::SetFoucs(Group("Sound"), false);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -20);
    EXPECT_FLOAT_EQ(Db("SoundVolume"), -30);
    // An unknown parameter is reported by the return value.
    EXPECT_FALSE(AudioSettings::SetExposedFloat("Missing", -3));
}

TEST_F(AudioDuckingTest, OverlappingFocusesCountAndAStrayLeaveDoesNothing) {
    AudioSettings::SetVolume(MixerGroupType::Music, 0.5f);
    AudioSettings::SetVolume(MixerGroupType::Sound, 0.5f);
    AudioSettings::SetFoucs(Group("Sound"), false);  // no focus yet: nothing
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -20);
    AudioSettings::SetFoucs(Group("Sound"), true);
    AudioSettings::SetFoucs(Group("Music"), true);  // Music: 1.25 x 0.5; Sound: 0.5 x 1.25
    // Both channels end at 0.625, since each is focused once and lowered once: -40 + 20 x 0.625 =
    // -27.5.
    EXPECT_NEAR(Db("MusicVolume"), -40 + 40 * 0.5f * 0.625f, 1e-4);
    EXPECT_NEAR(Db("SoundVolume"), -40 + 40 * 0.5f * 0.625f, 1e-4);
    AudioSettings::SetFoucs(nullptr, true);  // no group: focuses Master, ducks every channel
    // Master's focus halves the factor again, to 0.3125, which gives -33.75.
    EXPECT_NEAR(Db("MusicVolume"), -40 + 40 * 0.5f * 0.3125f, 1e-4);
    AudioSettings::SetFoucs(nullptr, false);
    AudioSettings::SetFoucs(Group("Music"), false);
    EXPECT_NEAR(Db("MusicVolume"), -30, 1e-4);
    // The Sound focus is still open here, so a single total would not be enough to reject this
    // call. The count has to be kept for each channel.
    AudioSettings::SetFoucs(Group("Music"), false);  // already left
    EXPECT_NEAR(Db("MusicVolume"), -30, 1e-4);
    AudioSettings::SetFoucs(Group("Sound"), false);
    EXPECT_FLOAT_EQ(Db("MusicVolume"), -20);
    EXPECT_FLOAT_EQ(Db("SoundVolume"), -20);
    EXPECT_EQ(AudioSettings::Loaded()->focusCount(), 0);
}

TEST_F(AudioDuckingTest, FocusTypeIsTheFirstRowOfTheGroup) {
    // A group maps to the type of its row, not to its own name, so focusing Bgm focuses the whole
    // Music channel. A null group stands for Master.
    EXPECT_EQ(AudioSettings::FocusTypeOf(Group("Bgm")), MixerGroupType::Music);
    EXPECT_EQ(AudioSettings::FocusTypeOf(Group("UI")), MixerGroupType::UISound);
    EXPECT_EQ(AudioSettings::FocusTypeOf(nullptr), MixerGroupType::Master);
}

class AudioDuckingWithoutMixerTest : public AudioDuckingTest {
protected:
    // Leaves the mixer entry out of the settings file, while its rows still name groups of
    // Main.mixer.
    bool WithMixer() const override { return false; }
};

TEST_F(AudioDuckingWithoutMixerTest, DoesNothing) {
    AudioSettings::SetFoucs(MixerGroupType::Sound, true);
    // A focus that can't be applied is not counted either, so no leave is owed for it.
    EXPECT_EQ(AudioSettings::Loaded()->focusCount(), 0);
    EXPECT_FALSE(AudioSettings::SetExposedFloat("SoundVolume", -3));
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

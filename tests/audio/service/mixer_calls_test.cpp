/*
 * Checks the calls that reach the mixer directly: exposed parameters, group volumes and snapshots,
 * along with two settings. The second fixture runs the same kind of calls with no mixer, where
 * reads answer -1 and writes pass silently.
 */
#include "tests/audio/service/service_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class MixerCallsTest : public ServiceFixture {};

TEST_F(MixerCallsTest, ExposedParametersGroupsSnapshotsAndSettings) {
    KesAudio::SetMixerFloat("BgmVolume", -12);
    EXPECT_FLOAT_EQ(KesAudio::GetMixerFloat("BgmVolume"), -12);
    KesAudio::SetMixerGroupVolume("Bgm", 1);
    EXPECT_FLOAT_EQ(KesAudio::GetMixerFloat("BgmVolume"), -5);
    {
        Engine::LogCapture log;
        EXPECT_FLOAT_EQ(KesAudio::GetMixerFloat("Nope"), -1);
        KesAudio::SetMixerFloat("Nope", 1);
        EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "KesAudio.GetMixerFloat: the mixer exposes no parameter \"Nope\""));
        EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "KesAudio.SetMixerFloat: the mixer exposes no parameter \"Nope\""));
    }

    Engine::AudioMixerGroup* music = Mixer().FindGroup("Music");
    // The fixture's reset wrote MusicVolume, and a written value holds against snapshots until it
    // is cleared.
    Mixer().ClearFloat("MusicVolume");  // back to snapshot control
    KesAudio::SwitchSnapshot("Quiet", 1);
    // Half of the one-second switch from 0 to -20 dB, hence -10 below; 62 frames in all carry it
    // past its end.
    runtime.RunFrames(30);
    EXPECT_NEAR(music->volume(), -10, 0.5f);
    runtime.RunFrames(32);
    EXPECT_FLOAT_EQ(music->volume(), -20);
    KesAudio::SwitchSnapshot("Missing", 0);
    EXPECT_FLOAT_EQ(music->volume(), -20);

    KesAudio::SetDefaultFadeSpeed(0.7f);
    EXPECT_FLOAT_EQ(KesAudio::_defaultFadeSpeed(), 0.7f);
    KesAudio::SetLanguageType("jp/");
    EXPECT_EQ(AudioSettings::Loaded()->voiceFileFormat(), "jp/Voice_{0:0000000000}");
}

class MixerCallsWithoutMixerTest : public ServiceFixture {
protected:
    bool WithMixer() const override { return false; }
};

TEST_F(MixerCallsWithoutMixerTest, AnswerMinusOneAndDoNothing) {
    Engine::LogCapture log;
    EXPECT_FLOAT_EQ(KesAudio::GetMixerFloat("MusicVolume"), -1);
    KesAudio::SetMixerFloat("MusicVolume", -3);
    KesAudio::SetMixerGroupVolume("Music", 0.5f);
    KesAudio::SwitchSnapshot("Quiet", 0);
    KesAudio::SetMusicVolume(0.2f);
    // A missing mixer is a quiet case, unlike an unknown parameter name on a mixer that is there,
    // which warns.
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

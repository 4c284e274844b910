/*
 * Covers the frames between a play call and the arrival of its pooled copy. The call returns a
 * handle in Prepare at once, and StepUntil runs frames until the copy has come. In that gap a
 * handle can be found again by its id, be stopped, or be given a volume, and the tests check that
 * the late copy respects what happened.
 */
#include "tests/audio/service/late_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class LateArrivalTest : public LateFixture {};

TEST_F(LateArrivalTest, MusicIsReusedWhileItsCopyIsStillOnItsWay) {
    AudioHandlerPtr music = KesAudio::PlayMusic(10);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->state(), AudioState::Prepare);
    EXPECT_EQ(KesAudio::PlayMusic(10), music);
    ASSERT_TRUE(StepUntil([&] { return music->state() == AudioState::Playing; }));
    EXPECT_EQ(KesAudio::PlayMusic(10), music);
    EXPECT_EQ(KesAudio::instance()->audios().size(), 1u);
}

TEST_F(LateArrivalTest, AHandleStoppedBeforeArrivalSendsTheLateCopyStraightBack) {
    int loaded = 0;
    AudioHandlerPtr sound = KesAudio::PlaySound(1001, nullptr, Engine::Vector3::zero, true, false, 0, 1,
                                                [&](const AudioHandlerPtr&) { ++loaded; });
    AudioHandlerPtr voice = KesAudio::PlayVoice(42);
    SceneAudioHandlerPtr ambience = KesAudio::PlaySceneAudio(7);
    sound->Stop(false);
    voice->Stop(false);
    KesAudio::StopSceneAudio();
    EXPECT_TRUE(sound->disposed());
    EXPECT_TRUE(voice->disposed());
    EXPECT_TRUE(ambience->disposed());
    // An idle count of 1 in these pools means that the copy did arrive and was handed back, since
    // a pool that does not exist yet counts 0.
    ASSERT_TRUE(StepUntil([&] {
        return Idle("Audio_01001") == 1 && Idle("Voice_0000000042") == 1 && Idle("SceneAudio_00007") == 1;
    }));
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(sound->pooledObject(), nullptr);
    EXPECT_EQ(AudioSettings::Loaded()->focusCount(), 0);  // it never played, so it never ducked
    EXPECT_EQ(HeardLevel(), 0.0f);  // the ambience never became audible
    runtime.Step();
    EXPECT_TRUE(KesAudio::instance()->audios().empty());
}

TEST_F(LateArrivalTest, VolumeAndPitchGivenBeforeArrivalAreApplied) {
    // Each case plays an asset whose pool is not there yet, so the volume comes before the copy.
    const struct {
        const char* name;
        AudioHandlerPtr (*play)();
        float volume;
        float templateVolume;
    } cases[] = {
        {"sound at 0.4", [] { return KesAudio::PlaySound(1001, false, false, 0, 1.25f); }, 0.4f, 0.8f},
        {"sound at 0", [] { return KesAudio::PlaySound(1003, false, false, 0, 1.25f); }, 0, 0.8f},
        {"voice at 0.3",
         [] { return KesAudio::PlayVoice(42, nullptr, Engine::Vector3::zero, 0.5f, false, false, 0, 1.25f, nullptr); },
         0.3f, 0.6f},
        {"voice at 0",
         [] { return KesAudio::PlayVoice(43, nullptr, Engine::Vector3::zero, 0.5f, false, false, 0, 1.25f, nullptr); },
         0, 0.6f},
    };
    // Ids differ from row to row, because a repeated one would find the idle copy of the earlier
    // row and have a source straight away.
    for (const auto& c : cases) {
        AudioHandlerPtr handler = c.play();
        ASSERT_EQ(Source(handler), nullptr) << c.name;
        handler->SetVolume(c.volume);
        ASSERT_TRUE(StepUntil([&] { return Source(handler) != nullptr; })) << c.name;
        // Kept as a raw pointer because a stopped handle gives up its copy, while the check after
        // Stop still needs the source.
        Engine::AudioSource* source = Source(handler);
        EXPECT_FLOAT_EQ(source->volume(), c.volume) << c.name;
        EXPECT_FLOAT_EQ(source->pitch(), 1.25f) << c.name;
        if (c.volume == 0) {
            EXPECT_EQ(HeardLevel(), 0.0f) << c.name;
        }
        handler->Stop(true);
        EXPECT_FLOAT_EQ(source->volume(), c.templateVolume) << c.name;
    }
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

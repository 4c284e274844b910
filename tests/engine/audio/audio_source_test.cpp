/*
 * Drives one source through play, pause and stop and checks its position, playing state and
 * effective volume. Position moves with game time, so the tests step the runtime by counted frames
 * of 1/60 s and compare with times worked out by hand. The clips are silent, since only their
 * length matters here.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_listener.h"
#include "engine/audio/register_types.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"

namespace Engine::AudioTests {
namespace {

// Frames of 1/60 s; a clip of 1000 Hz samples.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes(TypeRegistry::Instance());
        // Static listener settings may carry over from an earlier test, and a paused listener
        // would stop every source.
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
        source = GameObject::Create("Source")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
    }
    // Samples are at 1000 Hz, so 1.0 gives 1000 of them. The fixture owns the clip; the source
    // gets a plain pointer.
    void UseClip(float seconds) {
        clip = std::make_unique<AudioClip>("clip", 1, 1000, std::vector<float>(size_t(seconds * 1000)));
        source->SetClip(clip.get());
    }

    Runtime runtime;
    std::unique_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, TimeAdvancesWithGameTimeAndPitchUntilTheClipEnds) {
    // Position is frames / 60 * pitch. At pitch 2, 29 frames reach 29/30 s, while 31 pass the 1 s
    // end, which stops the source and puts its time back to 0. Looping wraps instead: 45 frames at
    // pitch 2 make 1.5 s, so 0.5. A negative pitch starts at the end and runs down, so 30 frames
    // at -1 leave 0.5.
    const struct {
        float pitch;
        bool loop;
        int frames;
        bool playing;
        float time;
    } cases[] = {
        {1, false, 30, true, 0.5f},   {2, false, 31, false, 0.0f},  {2, false, 29, true, 29 / 30.0f},
        {0.5f, false, 90, true, 0.75f}, {2, true, 45, true, 0.5f}, {-1, false, 30, true, 0.5f},
        {-1, false, 61, false, 0.0f}, {-1, true, 90, true, 0.5f},
    };
    UseClip(1.0f);
    for (const auto& c : cases) {
        source->SetPitch(c.pitch);
        source->SetLoop(c.loop);
        source->Play();
        runtime.RunFrames(c.frames);
        EXPECT_EQ(source->isPlaying(), c.playing) << "pitch " << c.pitch << " loop " << c.loop << " frames " << c.frames;
        EXPECT_NEAR(source->time(), c.time, 1e-3) << "pitch " << c.pitch << " loop " << c.loop << " frames " << c.frames;
        // Stopping makes the next case start afresh instead of from this one's position.
        source->Stop();
    }
}

TEST_F(AudioSourceTest, PausesWithTimeScaleTheListenerAndPause) {
    UseClip(2.0f);
    source->Play();
    runtime.RunFrames(6);
    Time::SetTimeScale(0);
    runtime.RunFrames(6);
    // Six frames are 0.1 s; the six at time scale 0 add nothing.
    EXPECT_NEAR(source->time(), 0.1f, 1e-4);
    Time::SetTimeScale(1);
    AudioListener::SetPause(true);
    runtime.RunFrames(6);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4);
    AudioListener::SetPause(false);
    source->Pause();
    runtime.RunFrames(6);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    runtime.RunFrames(6);
    // Only the first and last six frames count, giving 0.2 s: UnPause goes on from where Pause
    // left off.
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
}

TEST_F(AudioSourceTest, DisabledOrClipLessSourcesDoNotPlay) {
    // Has to exist before the call whose warning it is meant to catch.
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    UseClip(1.0f);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains(LogType::Warning, "Can not play a disabled audio source"));
    source->SetEnabled(true);
    source->Play();
    source->gameObject()->SetActive(false);
    // Deactivating the object stops a source that was already playing.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    UseClip(1.0f);
    source->SetPlayOnAwake(true);
    // The component was enabled before the flag was set, so it is switched off and on to go
    // through enabling again.
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, SettersClampTheirValues) {
    source->SetVolume(1.5f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->SetVolume(-1);
    EXPECT_EQ(source->volume(), 0.0f);
    source->SetPitch(9);
    EXPECT_EQ(source->pitch(), 3.0f);
    // NaN fails every comparison, so a plain clamp would let it through; it must fall back to the
    // normal pitch of 1.
    source->SetPitch(std::nanf(""));
    EXPECT_EQ(source->pitch(), 1.0f);
    UseClip(1.0f);
    // The upper bound is the clip's length, which is why a clip is set first.
    source->SetTime(5);
    EXPECT_EQ(source->time(), 1.0f);
}

TEST_F(AudioSourceTest, EffectiveVolumeCombinesSourceListenerAndGroups) {
    // Here the -6.0206 dB is on Master and Music is at 0 dB, so the factor of 0.5 expected below
    // has to come from the parent.
    AudioMixer mixer("Main", {{{"Master", -1}, {"Music", 0}}, {{"MusicVolume", 1}}, {{"Snapshot", {-6.0206f, 0}}}});
    UseClip(1.0f);
    source->SetVolume(0.8f);
    EXPECT_EQ(source->GetEffectiveVolume(), 0.0f);  // not playing
    source->Play();
    source->SetOutputAudioMixerGroup(mixer.FindGroup("Music"));
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(source->GetEffectiveVolume(), 0.8f * 0.5f * 0.5f, 1e-4);
    mixer.SetFloat("MusicVolume", -80);
    EXPECT_EQ(source->GetEffectiveVolume(), 0.0f);
    // Removes the silence set through the group, so the 0 below can only come from the mute.
    mixer.ClearFloat("MusicVolume");
    source->SetMute(true);
    EXPECT_EQ(source->GetEffectiveVolume(), 0.0f);
}

}  // namespace
}  // namespace Engine::AudioTests

/*
 * Follows a music handle from the play call through fade-in, reuse, muting and fade-out to its
 * disposal. Playing takes a copy from a pool, the fades move that copy's source volume frame by
 * frame, and a disposed handle lets go of the copy and leaves the live list in a later frame.
 * Channel volumes act on the mixer group instead, so a muted source keeps playing. Further tests
 * cover requests that fail, a positioned sound and the load callback.
 */
#include "tests/audio/service/service_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class PlayMusicTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // With these pools ready, a play call finds an idle copy and the handle is already Playing
        // when it returns.
        Pool("Audio_00001");
        Pool("Audio_00002");
    }
};

TEST_F(PlayMusicTest, MusicOneLoopsUnderTheMainCameraAndFadesIn) {
    AudioHandlerPtr music = KesAudio::PlayMusic(1);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->state(), AudioState::Playing);  // the pool had an idle copy
    EXPECT_TRUE(music->loop);
    Engine::AudioSource* source = Source(music);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    EXPECT_EQ(source->transform()->parent(), camera->transform());
    EXPECT_EQ(source->outputAudioMixerGroup()->name(), "Music");
    EXPECT_LT(source->volume(), 0.05f);
    EXPECT_FLOAT_EQ(music->length(), 2.0f);

    runtime.RunFrames(Frames(0.8));  // fade speed 0.5: 0.4 after 0.8 s
    EXPECT_NEAR(source->volume(), 0.4f, 0.02f);
    runtime.RunFrames(Frames(2.0));  // reaches the template's 0.8 and stays; the clip loops
    EXPECT_NEAR(source->volume(), 0.8f, 0.01f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(music->disposed());
    EXPECT_GT(source->GetEffectiveVolume(), 0.0f);
}

TEST_F(PlayMusicTest, SameMusicIsReusedOtherMusicFadesOut) {
    AudioHandlerPtr first = KesAudio::PlayMusic(1);
    // The fade-in to 0.8 takes 1.6 s at 0.5 a second, so the fade-out below starts from the full
    // volume.
    runtime.RunFrames(Frames(2.0));
    EXPECT_EQ(KesAudio::PlayMusic(1), first);
    EXPECT_EQ(KesAudio::instance()->audios().size(), 1u);

    AudioHandlerPtr second = KesAudio::PlayMusic(2);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->state(), AudioState::Stoping);
    EXPECT_FALSE(first->disposed());  // fading out from 0.8 at 0.5 a second

    AudioHandlerPtr again = KesAudio::PlayMusic(1);  // the fading one is not reused
    EXPECT_NE(again, first);
    EXPECT_EQ(second->state(), AudioState::Stoping);

    // The first handle needs 0.8 / 0.5 = 1.6 s to fade out. The single frame run after the checks
    // lets the service drop it from the live list.
    runtime.RunFrames(Frames(1.8));
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(Source(first), nullptr);
    runtime.RunFrames(1);
    const auto& live = KesAudio::instance()->audios();
    EXPECT_EQ(std::count(live.begin(), live.end(), first), 0);
    EXPECT_EQ(std::count(live.begin(), live.end(), again), 1);
}

TEST_F(PlayMusicTest, MusicOffAtStartUpPlaysIntoAMutedGroup) {
    InitMusicSettings::SetMusicSettings(false, 0.6f, true, 0.4f);
    KesAudio::SetMusicEnable(InitMusicSettings::MusicEnable());
    KesAudio::SetSoundEnable(InitMusicSettings::SoundEnable());
    // This volume arrives while the channel is off, so it is stored and the row stays at -80.
    // Switching on later gives 40 * (0.6 - 1) = -16 dB, while sound, which is on, goes to -24 dB
    // at once.
    KesAudio::SetMusicVolume(InitMusicSettings::MusicVolume());
    KesAudio::SetSoundVolume(InitMusicSettings::SoundVolume());
    AudioHandlerPtr music = KesAudio::PlayMusic(1);
    runtime.RunFrames(Frames(2.0));
    Engine::AudioSource* source = Source(music);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(KesAudio::musicEnable());
    EXPECT_EQ(Db("MusicVolume"), -80.0f);
    EXPECT_EQ(source->GetEffectiveVolume(), 0.0f);
    EXPECT_NEAR(Db("SoundVolume"), -24.0f, 1e-3);

    KesAudio::SetMusicEnable(true);  // the switch brings the remembered volume back
    EXPECT_NEAR(Db("MusicVolume"), -16.0f, 1e-3);
    EXPECT_GT(source->GetEffectiveVolume(), 0.0f);
}

TEST_F(PlayMusicTest, SwitchingMusicOffSilencesWhatPlaysAndVolumeChangesFollow) {
    AudioHandlerPtr music = KesAudio::PlayMusic(1);
    runtime.RunFrames(Frames(2.0));
    Engine::AudioSource* source = Source(music);
    // Taken with the channel at 0.5, which is -20 dB; the change to 1 lifts the group to 0 dB
    // while the source's own volume stays the same.
    const float before = source->GetEffectiveVolume();
    KesAudio::SetMusicVolume(1);
    EXPECT_GT(source->GetEffectiveVolume(), before);
    KesAudio::SetMusicEnable(false);
    EXPECT_EQ(source->GetEffectiveVolume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(PlayMusicTest, StopImmediatelyOrWithAFade) {
    AudioHandlerPtr music = KesAudio::PlayMusic(1);
    runtime.RunFrames(Frames(2.0));
    music->Stop(true);
    EXPECT_TRUE(music->disposed());
    EXPECT_EQ(Source(music), nullptr);
    music->Stop(false);  // a disposed handle changes nothing
    music->SetPitch(2);

    AudioHandlerPtr next = KesAudio::PlayMusic(1);
    ASSERT_NE(next, music);
    // Held past the stop on purpose: the handle no longer leads to the source once disposed, and
    // the last checks look at the returned copy.
    Engine::AudioSource* source = Source(next);
    ASSERT_NE(source, nullptr);
    runtime.RunFrames(Frames(2.0));
    KesAudio::Stop(1, 1.0f);  // 0.8 at 1 a second
    EXPECT_EQ(next->state(), AudioState::Stoping);
    // Leaves 0.8 - 0.4 = 0.4. The next 0.5 s make 0.9 s in all, past the 0.8 s that the fade
    // needs.
    runtime.RunFrames(Frames(0.4));
    EXPECT_NEAR(source->volume(), 0.4f, 0.03f);
    runtime.RunFrames(Frames(0.5));
    EXPECT_TRUE(next->disposed());
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);  // the instance gets its template volume back
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(PlayMusicTest, RefusedRequestLeavesTheHandleInPrepare) {
    Engine::LogCapture log;
    AudioHandlerPtr music = KesAudio::PlayMusic(150);  // no pool and no resource loader
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->state(), AudioState::Prepare);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Audio asset \"Audio_00150\" cannot be requested: "));
    EXPECT_FALSE(music->isPlaying());
    // There is no source to fade, so even a soft stop disposes at once. The state still reads
    // Stoping afterwards, so disposed() is what tells that a handle has ended.
    music->Stop(false);
    EXPECT_TRUE(music->disposed());
    EXPECT_EQ(music->state(), AudioState::Stoping);
}

TEST_F(PlayMusicTest, AnInstanceWithoutSourceIsLoggedAndNotReused) {
    Pool("Audio_00003");
    Engine::LogCapture log;
    AudioHandlerPtr broken = KesAudio::PlayMusic(3);
    EXPECT_TRUE(broken->disposed());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Audio asset \"Audio_00003\" has no audio source"));
    // The failed handle was disposed within its own play call, so the same id gets a new handle
    // instead of finding it.
    EXPECT_NE(KesAudio::PlayMusic(3), broken);
}

TEST_F(PlayMusicTest, SoundWithAnOffsetAndNoParentPlaysAtThatPositionForItsLength) {
    AudioHandlerPtr sound = KesAudio::Play(AudioKind::Sound, 1, nullptr, Engine::Vector3(0, 2, 0), -1, false, false,
                                           0, 1, nullptr);
    Engine::AudioSource* source = Source(sound);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->transform()->parent(), nullptr);
    EXPECT_EQ(source->transform()->position(), Engine::Vector3(0, 2, 0));
    // The clip lasts 2 s: the handle is alive at 1.9 s and gone at 2.1 s.
    runtime.RunFrames(Frames(1.9));
    EXPECT_FALSE(sound->disposed());
    runtime.RunFrames(Frames(0.2));
    EXPECT_TRUE(sound->disposed());
}

TEST_F(PlayMusicTest, OnLoadCallbackGetsTheStartedHandle) {
    std::vector<AudioHandlerPtr> called;
    // With an idle copy the callback runs inside this call, before music is assigned, so it
    // collects the handle it is given for comparison afterwards.
    AudioHandlerPtr music = KesAudio::PlayMusic(2, 0.25f, 1.5f, [&](const AudioHandlerPtr& h) { called.push_back(h); });
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0], music);
    EXPECT_FLOAT_EQ(Source(music)->pitch(), 1.5f);
    // One second at fade speed 0.25 gives 0.25; the pitch of 1.5 does not hurry the fade.
    runtime.RunFrames(Frames(1.0));
    EXPECT_NEAR(Source(music)->volume(), 0.25f, 0.02f);
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

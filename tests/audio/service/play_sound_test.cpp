/*
 * Checks sound handles: whether a request creates one, when it ends by itself, how it fades, and
 * that its pooled copy goes back once. It also measures the mixed output to show muting and
 * ducking as they are heard. Handles come from the Sound helper or the full call, frames are run,
 * and the source or the live list is read. Pools are filled in SetUp, so a handle has its source
 * as soon as the call returns.
 */
#include <cmath>

#include "tests/audio/service/service_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class PlaySoundTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        for (const char* name : {"Audio_00010", "Audio_01001", "Audio_01002", "Audio_03001"}) Pool(name);
    }
    AudioHandlerPtr Sound(int id, bool focus = false, bool loop = false, float lifeTime = 0) {
        return KesAudio::PlaySound(id, focus, loop, lifeTime, 1);
    }
};

TEST_F(PlaySoundTest, SoundOffCreatesNothingForSoundsAndUiSounds) {
    KesAudio::SetSoundEnable(false);
    // A switched-off sound channel gives no handle, where music would play into a muted group.
    // Callers have to expect null here.
    EXPECT_EQ(Sound(1001), nullptr);
    EXPECT_EQ(KesAudio::PlaySound(3001, nullptr, Engine::Vector3::zero, false, false, 0, 1, nullptr), nullptr);
    EXPECT_TRUE(KesAudio::instance()->audios().empty());
    EXPECT_NE(KesAudio::PlayMusic(10), nullptr);  // music follows its own channel

    KesAudio::SetSoundEnable(true);
    KesAudio::SetUiSoundVolume(1);
    AudioHandlerPtr ui = Sound(3001);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Source(ui)->outputAudioMixerGroup()->name(), "UI");
    EXPECT_NEAR(Db("UIVolume"), 0, 1e-4);
}

// The clip lasts 2.5 s, so the runs of 2.45 s and 2.55 s fall on either side of its end, as 9.9 s
// and 10.1 s do for a life time of 10. At time scale 0 the 5 s of frames use up none of it, and
// 2.6 s at normal scale then finish the sound.
TEST_F(PlaySoundTest, TimedStopRunsInScaledGameTime) {
    const struct {
        const char* name;
        bool loop;
        float lifeTime;
        double timeScale;
        double runFor;
        bool disposed;
    } cases[] = {
        {"clip length", false, 0, 1, 2.45, false},
        {"after the clip", false, 0, 1, 2.55, true},
        {"looped for its life time", true, 10, 1, 9.9, false},
        {"life time over", true, 10, 1, 10.1, true},
        {"paused game", false, 0, 0, 5.0, false},
    };
    for (const auto& c : cases) {
        AudioHandlerPtr sound = Sound(1001, false, c.loop, c.lifeTime);
        ASSERT_NE(Source(sound), nullptr) << c.name;
        Engine::Time::SetTimeScale(c.timeScale);
        runtime.RunFrames(Frames(c.runFor));
        EXPECT_EQ(sound->disposed(), c.disposed) << c.name;
        if (c.loop && !c.disposed) {
            EXPECT_TRUE(sound->isPlaying()) << c.name;  // the 2.5 s clip repeats
        }
        Engine::Time::SetTimeScale(1);
        if (c.timeScale == 0) {
            runtime.RunFrames(Frames(2.6));
            EXPECT_TRUE(sound->disposed()) << c.name << ": time runs again";
        }
        // Ends the rows whose sound is still alive, so that it does not run on into the next row.
        sound->Stop(true);
    }
}

TEST_F(PlaySoundTest, StopFadesAtItsSpeedOrAtOnceWithoutAUsableSpeed) {
    AudioHandlerPtr sound = Sound(1001, false, false, 30);
    Engine::AudioSource* source = Source(sound);
    runtime.RunFrames(5);
    sound->Stop(0.5f);  // from 0.8 at 0.5 a second
    EXPECT_EQ(sound->state(), AudioState::Stoping);
    // One second takes 0.5 off the volume: 0.8 - 0.5 = 0.3. The paused second changes nothing, and
    // the remaining 0.3 needs 0.6 s, which the 0.7 s below cover.
    runtime.RunFrames(Frames(1.0));
    EXPECT_NEAR(source->volume(), 0.3f, 0.02f);
    Engine::Time::SetTimeScale(0);  // the fade runs in game time
    runtime.RunFrames(Frames(1.0));
    EXPECT_NEAR(source->volume(), 0.3f, 0.02f);
    Engine::Time::SetTimeScale(1);
    runtime.RunFrames(Frames(0.7));
    EXPECT_TRUE(sound->disposed());
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);

    // A speed of 0 or NaN would never bring the volume down to zero, so the handle has to end at
    // once instead of fading forever.
    for (float speed : {0.0f, std::nanf(""), INFINITY}) {
        AudioHandlerPtr again = Sound(1001, false, false, 30);
        runtime.Step();
        again->Stop(speed);
        EXPECT_TRUE(again->disposed()) << speed;
    }
    // The default goes through the same rule as a speed passed in, so a default of 0 also stops at
    // once.
    KesAudio::SetDefaultFadeSpeed(0);  // a negative speed asks for the default
    AudioHandlerPtr byDefault = Sound(1001, false, false, 30);
    runtime.Step();
    byDefault->Stop(-1.0f);
    EXPECT_TRUE(byDefault->disposed());
}

TEST_F(PlaySoundTest, DisposingTwiceReturnsTheInstanceOnce) {
    AudioHandlerPtr first = Sound(1001);
    Engine::GameObject* instance = first->pooledObject();
    first->Stop(true);
    AudioHandlerPtr second = Sound(1001);
    ASSERT_EQ(second->pooledObject(), instance);  // the idle copy is reused
    // The first handle's old copy now belongs to the second. Calls on the stale handle must not
    // deactivate it, change its volume or pitch, or put it back in the pool.
    first->Dispose();
    first->Stop(true);
    first->SetVolume(0.1f);
    first->SetPitch(2);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_EQ(Resource::Pool::KesPool::Find("Audio_01001")->IdleCount(), 0u);
    EXPECT_FLOAT_EQ(Source(second)->volume(), 0.8f);
    EXPECT_FLOAT_EQ(Source(second)->pitch(), 1);
    // Had the copy been returned twice, the pool could hand it to a third handle while the second
    // still plays it.
    AudioHandlerPtr third = Sound(1001);
    EXPECT_NE(third->pooledObject(), instance);
}

TEST_F(PlaySoundTest, StopByIdReachesMusicAndSoundsOfThatIdOnce) {
    AudioHandlerPtr a = Sound(1001);
    AudioHandlerPtr b = Sound(1001);
    AudioHandlerPtr other = Sound(1002);
    a->Stop(true);
    KesAudio::Stop(1001, 0);  // b at once; a already gone
    EXPECT_TRUE(b->disposed());
    EXPECT_FALSE(other->disposed());
    EXPECT_EQ(KesAudio::instance()->audios().size(), 3u);  // until the sweep
    // Disposed handles stay in the list until a frame runs. This one removes a and b and leaves
    // the sound with the other id.
    runtime.Step();
    EXPECT_EQ(KesAudio::instance()->audios().size(), 1u);
}

TEST_F(PlaySoundTest, AMutedChannelIsSilentAndAFocusSoundDucksTheRest) {
    KesAudio::SetMusicVolume(0.5f);  // -20 dB
    AudioHandlerPtr music = KesAudio::PlayMusic(10, 10.0f, 1, nullptr);
    // At fade speed 10 the 0.8 is reached in under 0.1 s, and ten frames are about 0.17 s. The
    // level is then 0.5 * 0.8 * 0.1 * 0.1 = 0.004, as -20 dB is a factor of 0.1.
    runtime.RunFrames(10);  // faded in
    const float level = HeardLevel();
    EXPECT_NEAR(level, 0.5f * Source(music)->volume() * 0.1f * 0.1f, 1e-6);  // tone x volume x Music x Master

    KesAudio::SetMusicEnable(false);
    EXPECT_EQ(HeardLevel(), 0.0f);
    KesAudio::SetMusicEnable(true);
    EXPECT_NEAR(HeardLevel(), level, 1e-6);

    AudioHandlerPtr focus = Sound(1002, true);  // silent itself; Music goes from -20 to -30 dB
    EXPECT_NEAR(HeardLevel(), level * std::pow(10.0f, -10.0f / 20.0f), 1e-5);
    // The cut is not a fixed number of decibels: it was 10 dB with Music at -20 and is 20 dB with
    // Music at 0. Going from -20 to 0 dB is the factor 10, the duck the factor 0.1.
    KesAudio::SetMusicVolume(1);  // while ducked: 0 dB unducked, -20 heard
    EXPECT_NEAR(HeardLevel(), level * 10 * 0.1f, 1e-5);
    focus->Stop(true);
    focus->Stop(true);  // the second stop releases nothing
    EXPECT_NEAR(HeardLevel(), level * 10, 1e-5);
    EXPECT_NEAR(Db("MusicVolume"), 0, 1e-4);
    // The count has to be exactly 0, because a release too many would upset later ducking.
    EXPECT_EQ(AudioSettings::Loaded()->focusCount(), 0);

    KesAudio::SetMusicVolume(0);
    AudioHandlerPtr focusAgain = Sound(1002, true);
    EXPECT_EQ(HeardLevel(), 0.0f);  // a muted channel stays muted under ducking
    EXPECT_EQ(Db("MusicVolume"), -80);
    focusAgain->Stop(true);
    music->Stop(true);
}

TEST_F(PlaySoundTest, ParentOffsetPitchAndCallbackOfTheFullForm) {
    Engine::Transform* parent = Engine::GameObject::Create("Npc")->transform();
    parent->SetPosition(Engine::Vector3(5, 0, 0));
    std::vector<AudioHandlerPtr> called;
    AudioHandlerPtr sound = KesAudio::PlaySound(1001, parent, Engine::Vector3(0, 1, 0), false, false, 0, 1.5f,
                                                [&](const AudioHandlerPtr& h) {
                                                    called.push_back(h);
                                                    // The service has to contain an exception thrown by
                                                    // the caller's callback; the handle stays Playing
                                                    // and the play call still returns it.
                                                    throw std::runtime_error("callback failed");
                                                });
    Engine::AudioSource* source = Source(sound);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(called, std::vector<AudioHandlerPtr>{sound});
    EXPECT_EQ(sound->state(), AudioState::Playing);  // the callback's failure changes nothing
    EXPECT_EQ(source->transform()->parent(), parent);
    // The offset is added to the parent's position: (5, 0, 0) + (0, 1, 0).
    EXPECT_EQ(source->transform()->position(), Engine::Vector3(5, 1, 0));
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    KesAudio::instance()->SetAllPitch(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    sound->Stop(true);
    KesAudio::instance()->SetAllPitch(2);  // the disposed handle is skipped
    // The copy still has the 0.5 from before the stop, so a 2 here would mean that the disposed
    // handle had been written through.
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

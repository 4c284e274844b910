/*
 * Plays voices and scene audio through the static KesAudio calls and checks what reaches the
 * engine: mixer group, parent object, handler state and the collection that holds the handler.
 * Pools are filled in SetUp, so a play call finds its asset at once, and frames are then stepped
 * by hand to let stops and fades finish. Voices and other sounds live in separate sets with their
 * own stop calls, while scene audio has a single current handler that a new one replaces.
 */
#include "tests/audio/service/service_fixture.h"

namespace Kestrune::Audio::Tests {
namespace {

class VoiceTest : public ServiceFixture {
protected:
    // The names must match what the default formats make of the ids played below: 42 padded to ten
    // digits gives Voice_0000000042, and 1001 padded to five gives Audio_01001.
    void SetUp() override {
        ServiceFixture::SetUp();
        Pool("Voice_0000000042");
        Pool("Audio_01001");
    }
};

TEST_F(VoiceTest, VoicesPlayIntoTheVoiceGroupUnderTheCameraAndKeepPrepare) {
    // One row for each way of calling PlayVoice. The lambdas capture nothing, so they convert to
    // plain function pointers. The last form alone passes a pitch, and the others must leave it at
    // 1.
    const struct {
        const char* name;
        AudioHandlerPtr (*play)();
        float pitch;
    } forms[] = {
        {"id", [] { return KesAudio::PlayVoice(42); }, 1},
        {"fade speed", [] { return KesAudio::PlayVoice(42, 0.5f); }, 1},
        {"placed", [] { return KesAudio::PlayVoice(42, nullptr, Engine::Vector3::zero, false, false, 0); }, 1},
        {"full", [] { return KesAudio::PlayVoice(42, nullptr, Engine::Vector3::zero, 0.5f, false, false, 0, 1.5f, nullptr); },
         1.5f},
    };
    KesAudio::SetVoiceEnable(false);  // voices are not gated: their groups carry the switch
    for (const auto& f : forms) {
        AudioHandlerPtr voice = f.play();
        Engine::AudioSource* source = Source(voice);
        ASSERT_NE(source, nullptr) << f.name;
        EXPECT_TRUE(source->isPlaying()) << f.name;
        // The handler stays in Prepare although its source is already playing, so code that waits
        // for a voice can't take this state as a sign of silence.
        EXPECT_EQ(voice->state(), AudioState::Prepare) << f.name;
        EXPECT_EQ(source->outputAudioMixerGroup()->name(), "Voice") << f.name;
        EXPECT_EQ(source->transform()->parent(), camera->transform()) << f.name;
        EXPECT_FLOAT_EQ(source->pitch(), f.pitch) << f.name;
        EXPECT_FLOAT_EQ(voice->length(), 2) << f.name;
        voice->Stop(true);
        EXPECT_EQ(voice->state(), AudioState::Stoping) << f.name;
    }
    // Stop(true) marks a handler as Stoping but doesn't take it out of the set. All four are
    // therefore still listed here, and the next frame removes them together.
    EXPECT_EQ(KesAudio::instance()->voices().size(), 4u);
    runtime.Step();
    EXPECT_TRUE(KesAudio::instance()->voices().empty());
}

TEST_F(VoiceTest, StopVoiceAndStopReachTheirOwnSets) {
    AudioHandlerPtr voice = KesAudio::PlayVoice(42);
    AudioHandlerPtr sound = KesAudio::PlaySound(1001, false, false, 0, 1);
    // The ids are crossed on purpose: Stop must not find a voice, and StopVoice must not find a
    // sound. The second argument, 0, means no fade, which is why the matching call at the end
    // disposes the voice before any frame runs.
    KesAudio::Stop(42, 0);
    EXPECT_FALSE(voice->disposed());
    KesAudio::StopVoice(1001, 0);
    EXPECT_FALSE(sound->disposed());
    KesAudio::StopVoice(42, 0);
    EXPECT_TRUE(voice->disposed());
    AudioHandlerPtr second = KesAudio::PlayVoice(42);
    runtime.Step();
    KesAudio::Stop();  // each at its own speed: 0.5 a second
    EXPECT_EQ(second->state(), AudioState::Stoping);
    EXPECT_EQ(sound->state(), AudioState::Stoping);
    // At 0.5 a second, 1.7 s is enough for a volume of up to 0.85 to reach zero.
    runtime.RunFrames(Frames(1.7));
    EXPECT_TRUE(second->disposed());
    EXPECT_TRUE(sound->disposed());
}

// The prefix goes in front of the whole formatted name. The handler is returned, with that name,
// even when nothing can supply the asset.
TEST_F(VoiceTest, VoiceAssetNamesFollowTheLanguagePrefix) {
    EXPECT_EQ(KesAudio::PlayVoice(42)->name(), "Voice_0000000042");
    Engine::LogCapture log;  // "tw/Voice_0000000042" has no pool and no loader
    KesAudio::SetLanguageType("tw/");
    EXPECT_EQ(KesAudio::PlayVoice(42)->name(), "tw/Voice_0000000042");
}

class SceneAudioTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        Pool("SceneAudio_00007");
    }
};

TEST_F(SceneAudioTest, ChildrenAreRoutedByTheirNamesAndStartWhenActivated) {
    Engine::LogCapture log;
    SceneAudioHandlerPtr ambience = KesAudio::PlaySceneAudio(7);
    ASSERT_NE(ambience, nullptr);
    Engine::GameObject* root = ambience->pooledObject();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->transform()->parent(), KesAudio::instance()->transform());
    ASSERT_EQ(ambience->audioList().size(), 3u);
    EXPECT_EQ(ambience->audioList()[0]->outputAudioMixerGroup()->name(), "Sound");
    EXPECT_EQ(ambience->audioList()[1]->outputAudioMixerGroup()->name(), "Music");
    // A child whose name yields no id gets a warning and no group, but it stays in the list, so
    // the indexes still follow the children.
    EXPECT_EQ(ambience->audioList()[2]->outputAudioMixerGroup(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "\"Wind\" names no audio id"));
    EXPECT_TRUE(ambience->audioList()[0]->isPlaying());
    EXPECT_FALSE(ambience->audioList()[2]->isPlaying());  // its template does not play on awake
    EXPECT_EQ(KesAudio::instance()->sceneAudios(), ambience);
    EXPECT_GT(HeardLevel(), 0.0f);

    // The old handler is disposed before the new one takes a copy. In the opposite order the pool
    // could not hand out the same root again.
    SceneAudioHandlerPtr next = KesAudio::PlaySceneAudio(7);  // replaces the first
    EXPECT_TRUE(ambience->disposed());
    // A disposed handler lets go of its copy, which by now belongs to `next`.
    EXPECT_EQ(ambience->pooledObject(), nullptr);
    EXPECT_EQ(next->pooledObject(), root);  // the copy went back and came out again
    KesAudio::Stop();
    EXPECT_TRUE(next->disposed());
    EXPECT_EQ(KesAudio::instance()->sceneAudios(), nullptr);
    EXPECT_EQ(HeardLevel(), 0.0f);
    // Stopping with no current scene audio has to be harmless.
    KesAudio::StopSceneAudio();
}

TEST(SceneAudioNames, AudioIdIsTheNameWithoutTheFormatsPrefix) {
    Engine::LogCapture quiet;  // no settings: the default format
    // The id stays text, so its leading zeros survive. A repeated prefix is removed as well, and a
    // name without the prefix comes back whole instead of empty.
    EXPECT_EQ(SceneAudioHandler::GetAudioId("Audio_00012"), "00012");
    EXPECT_EQ(SceneAudioHandler::GetAudioId("Audio_Audio_7"), "7");
    EXPECT_EQ(SceneAudioHandler::GetAudioId("Wind"), "Wind");
}

}  // namespace
}  // namespace Kestrune::Audio::Tests

/*
 * Plays constant-level clips for single frames and checks the block that the listener mixed from
 * them. A constant level makes the expected output plain arithmetic: the clip's level times the
 * gains in force, summed over the sources. Pause and volume are static on AudioListener, so the
 * fixture resets them around each test, and the table tests also destroy their source after each
 * case so that it can't add to the next one.
 */
#include "engine/audio/audio_listener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_types.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"

namespace Engine::AudioTests {
namespace {

// Frames of 1/60 s: one mixed block is 800 stereo frames.
class AudioListenerTest : public ::testing::Test {
protected:
    // The listener needs an object of its own in the scene; the types are registered before
    // components are added.
    void SetUp() override {
        RegisterAudioTypes(TypeRegistry::Instance());
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
        listener = GameObject::Create("Ears")->AddComponent<AudioListener>();
    }
    // These settings are static and would otherwise reach tests that run later in the same
    // process.
    void TearDown() override {
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
    }
    // A source playing a clip of `samples` samples at 1000 Hz, all at `level`.
    AudioSource* Play(float level, int samples, bool loop = false, int channels = 1) {
        // Samples are interleaved, so a stereo clip needs twice as many values. Its right channel
        // gets the negated level, which lets a test tell the two sides apart.
        std::vector<float> data(static_cast<size_t>(samples * channels), level);
        if (channels == 2)
            for (size_t i = 1; i < data.size(); i += 2) data[i] = -level;
        // The fixture owns the clips and the source gets a plain pointer. Holding them through
        // unique_ptr keeps a clip's address stable when the vector grows.
        clips.push_back(std::make_unique<AudioClip>("clip", channels, 1000, std::move(data)));
        auto* source = GameObject::Create("Source")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clips.back().get());
        source->SetLoop(loop);
        source->Play();
        return source;
    }

    Runtime runtime;
    AudioListener* listener = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(AudioListenerTest, MixesWhatPlayedDuringTheFrameAtItsGain) {
    // Music sits at -6.0206 dB, which is 10^(-6.0206/20) = 0.5 as a gain, under a root at 0 dB.
    AudioMixer mixer("Main", {{{"Master", -1}, {"Music", 0}}, {{"MusicVolume", 1}}, {{"Snapshot", {0, -6.0206f}}}});
    // The clip's level is 0.5, so a source volume of 0.8 gives 0.4, and a listener volume or group
    // gain of 0.5 gives 0.25.
    const struct {
        const char* name;
        void (*change)(AudioSource&, AudioMixer&);
        float rms;
    } cases[] = {
        {"source volume", [](AudioSource& s, AudioMixer&) { s.SetVolume(0.8f); }, 0.4f},
        {"muted", [](AudioSource& s, AudioMixer&) { s.SetMute(true); }, 0.0f},
        {"listener volume", [](AudioSource&, AudioMixer&) { AudioListener::SetVolume(0.5f); }, 0.25f},
        {"group at -6 dB", [](AudioSource& s, AudioMixer& m) { s.SetOutputAudioMixerGroup(m.FindGroup("Music")); }, 0.25f},
        {"group silenced", [](AudioSource& s, AudioMixer& m) {
             s.SetOutputAudioMixerGroup(m.FindGroup("Music"));
             m.SetFloat("MusicVolume", -80);
         }, 0.0f},
        {"stopped", [](AudioSource& s, AudioMixer&) { s.Stop(); }, 0.0f},
        {"listener paused", [](AudioSource&, AudioMixer&) { AudioListener::SetPause(true); }, 0.0f},
    };
    for (const auto& c : cases) {
        // 2000 samples at 1000 Hz last 2 s and loop, so the clip can't end within the frame.
        AudioSource* source = Play(0.5f, 2000, true);
        c.change(*source, mixer);
        runtime.Step();
        EXPECT_NEAR(listener->OutputRms(), c.rms, 1e-4) << c.name;
        // For a signal of constant magnitude the peak equals the RMS, so one expected number
        // serves both.
        EXPECT_NEAR(listener->OutputPeak(), c.rms, 1e-4) << c.name;
        DestroyImmediate(source->gameObject());
        // Undoes what the cases changed, since the mixer and the listener settings are shared by
        // the whole table.
        mixer.ClearFloat("MusicVolume");
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
    }
}

TEST_F(AudioListenerTest, BlockLastsTheFrameAndSourcesAddUp) {
    Play(0.25f, 2000);
    Play(0.5f, 2000, false, 2);  // stereo: left +0.5, right -0.5
    runtime.Step();
    ASSERT_EQ(listener->output().size(), 2u * 800u);
    // The mono clip goes to both sides: left is 0.25 + 0.5 = 0.75, right is 0.25 - 0.5 = -0.25.
    EXPECT_NEAR(listener->output()[0], 0.75f, 1e-4);
    EXPECT_NEAR(listener->output()[1], -0.25f, 1e-4);
    // With game time stopped the frame lasts no time, so the block is empty, and its RMS must come
    // out as 0 rather than a division by zero samples.
    Time::SetTimeScale(0);
    runtime.Step();
    EXPECT_TRUE(listener->output().empty());
    EXPECT_EQ(listener->OutputRms(), 0.0f);
    Time::SetTimeScale(1);
}

TEST_F(AudioListenerTest, ClipEndingInsideTheFrameFillsOnlyItsPart) {
    const struct {
        bool loop;
        float rms;
    } cases[] = {{false, 0.5f * std::sqrt(0.6f)}, {true, 0.5f}};  // 10 ms of a 16.7 ms frame
    for (const auto& c : cases) {
        // Ten samples at 1000 Hz cover 10 ms, or 0.6 of the frame. The rest is silence, so the RMS
        // is 0.5 * sqrt(0.6), about 0.387; a looping clip fills the whole frame.
        AudioSource* source = Play(0.5f, 10, c.loop);
        runtime.Step();
        EXPECT_NEAR(listener->OutputRms(), c.rms, 2e-3) << c.loop;
        EXPECT_EQ(source->isPlaying(), c.loop);
        runtime.Step();
        // In the second frame the clip that ended adds nothing, while the looping one is still at
        // full level.
        EXPECT_NEAR(listener->OutputRms(), c.loop ? 0.5f : 0.0f, 2e-3) << c.loop;
        DestroyImmediate(source->gameObject());
    }
}

TEST_F(AudioListenerTest, DisabledSourcesAreNotHeard) {
    AudioSource* source = Play(0.5f, 2000, true);
    source->gameObject()->SetActive(false);
    runtime.Step();
    EXPECT_EQ(listener->OutputPeak(), 0.0f);
    source->gameObject()->SetActive(true);
    // Reactivating doesn't resume the sound here, as Play() switched play-on-awake off for this
    // source.
    source->Play();
    runtime.Step();
    EXPECT_NEAR(listener->OutputPeak(), 0.5f, 1e-4);
    // The list follows the source's life: it is back in after reactivation and gone as soon as its
    // object is destroyed.
    EXPECT_EQ(AudioSource::enabledSources().size(), 1u);
    DestroyImmediate(source->gameObject());
    EXPECT_TRUE(AudioSource::enabledSources().empty());
}

}  // namespace
}  // namespace Engine::AudioTests

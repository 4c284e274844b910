/*
 * Sets up the audio service on top of the base audio fixture, with templates written to the
 * content folder and helpers to pool them, reach a handle's source and measure the output. SetUp
 * ends by resetting the channels, which are static and would carry values over from an earlier
 * test. A test calls Pool for the assets it plays, then plays them and runs frames. Derived
 * fixtures extend the same hooks and call these versions first.
 */
#pragma once
#include "engine/content/template_asset.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/service/register_types.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/resources/pool/register_types.h"
#include "tests/audio/support/audio_fixture.h"

namespace Kestrune::Audio::Tests {

// A template whose root carries a source playing `clip` at `volume`, without an output group.
inline std::string SourceTemplate(const std::string& clip, float volume, const char* name = "Sound") {
    // Clip and name go into the JSON unescaped, so they must not contain quotes or backslashes.
    // With playOnAwake off, a copy stays silent until the service starts it.
    return std::string(R"({"kind": "template", "objects": [{"id": 1, "name": ")") + name +
           R"(", "components": [{"type": "Engine.AudioSource", "fields": {"clip": {"asset": ")" + clip +
           R"("}, "volume": )" + std::to_string(volume) + R"(, "playOnAwake": false}}]}]})";
}

// Besides the fixture's music: tone clips at level 0.5 for measured levels, music 10 on a tone,
// sounds 1001 and 1003 (2.5 s tone), 1002 (silent), UI sound 3001, voices 42 and 43 and ambience 7.
class ServiceFixture : public AudioFixture {
protected:
    void RegisterTypes(Engine::TypeRegistry& registry) override {
        Resource::Pool::RegisterPoolTypes(registry);
        RegisterAudioServiceTypes(registry);
    }
    void SetUp() override {
        AudioFixture::SetUp();
        ResetChannels();
    }
    void WriteContent() override {
        WriteBytes("tone2.wav", Engine::AudioTests::LevelWav(2.0, 0.5));
        WriteBytes("tone25.wav", Engine::AudioTests::LevelWav(2.5, 0.5));
        Write("Audio_00010.template", SourceTemplate("tone2.wav", 0.8f, "Music"));
        Write("Audio_01001.template", SourceTemplate("tone25.wav", 0.8f));
        Write("Audio_01002.template", SourceTemplate("music1.wav", 1));
        Write("Audio_01003.template", SourceTemplate("tone25.wav", 0.8f));
        Write("Audio_03001.template", SourceTemplate("tone2.wav", 1));
        Write("Voice_0000000042.template", SourceTemplate("tone2.wav", 0.6f, "Voice"));
        Write("Voice_0000000043.template", SourceTemplate("tone2.wav", 0.6f, "Voice"));
        Write("SceneAudio_00007.template", R"({"kind": "template", "objects": [
            {"id": 1, "name": "Ambience"},
            {"id": 2, "name": "Audio_01001", "parent": 1, "components": [{"type": "Engine.AudioSource",
                "fields": {"clip": {"asset": "tone2.wav"}, "loop": true}}]},
            {"id": 3, "name": "Extra", "parent": 1},
            {"id": 4, "name": "Audio_00010", "parent": 1, "components": [{"type": "Engine.AudioSource",
                "fields": {"clip": {"asset": "tone2.wav"}, "loop": true}}]},
            {"id": 5, "name": "Wind", "parent": 1, "components": [{"type": "Engine.AudioSource",
                "fields": {"clip": {"asset": "tone2.wav"}, "loop": true, "playOnAwake": false}}]}]})");
    }
    void TearDown() override {
        // Runs even when a test stops early while paused, so a time scale of 0 does not reach the
        // next test.
        Engine::Time::SetTimeScale(1);
        AudioFixture::TearDown();
    }
    static void ResetChannels() {
        Engine::LogCapture quiet;  // channel writes before the settings load log their error
        KesAudio::SetMasterEnable(true);
        // A volume of 0.5 puts the master row at -20 dB, a factor of 0.1 in measured levels; the
        // music, sound and voice rows start at -20 dB too.
        KesAudio::SetMasterVolume(0.5f);
        KesAudio::SetMusicEnable(true);
        KesAudio::SetMusicVolume(0.5f);
        KesAudio::SetSoundEnable(true);
        KesAudio::SetSoundVolume(0.5f);
        KesAudio::SetUiSoundEnable(true);
        KesAudio::SetUiSoundVolume(0.5f);
        KesAudio::SetVoiceEnable(true);
        KesAudio::SetVoiceVolume(0.5f);
    }
    // Serves "Audio_<id>" from its template in the content folder, as the pool service does.
    void Pool(const std::string& name) {
        Engine::AssetHandle op = catalog->LoadAssetAsync(name + ".template");
        // A failed assertion here leaves this helper but not the test that called it, which would
        // go on without the pool.
        ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
        ASSERT_EQ(op->Status(), Engine::AsyncStatus::Succeeded) << op->Error();
        Resource::Pool::KesPool::CreatePool(name, op->Result(), 30);
        // Keeps the load handle beyond this call, for as long as the fixture lives.
        templates.push_back(op);
    }
    static Engine::AudioSource* Source(const AudioHandlerPtr& handler) {
        // Null stands for no copy: a null handle, one still waiting for its copy, or one already
        // disposed.
        Engine::GameObject* go = handler ? handler->pooledObject() : nullptr;
        return go ? go->GetComponent<Engine::AudioSource>() : nullptr;
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number is not cut
    // down: 2.55 s gives 153 frames, not 152.
    int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }
    // The level of the frame's mix after one more frame.
    float HeardLevel() {
        // This frame also moves fades and timers on by a sixtieth of a second, so each measurement
        // costs a little game time.
        runtime.Step();
        return listener->OutputRms();
    }

    std::vector<Engine::AssetHandle> templates;
};

}  // namespace Kestrune::Audio::Tests

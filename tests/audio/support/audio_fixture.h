/*
 * Gives each audio test a real content folder on disk and loads the settings from it in the way a
 * game would. SetUp registers types and loaders, writes the files, builds a scene with a camera
 * and listener, catalogues the folder and steps frames until the settings have arrived. Derived
 * fixtures steer this through virtual hooks: which types to register, whether the settings name a
 * mixer, whether to load them, and which files to add. TearDown releases the settings and the
 * catalog before deleting the folder.
 */
#pragma once
// A runtime with a content folder holding the audio settings, a mixer, music templates and
// their clips; the settings are loaded and the channel statics reset.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_loaders.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"
#include "engine/render/camera.h"
#include "kestrune/audio/settings/audio_settings.h"
#include "kestrune/audio/settings/init_music_settings.h"
#include "kestrune/core/base/register_types.h"
#include "tests/engine/audio/wav_bytes.h"

namespace Kestrune::Audio::Tests {

namespace fs = std::filesystem;

// Names are pasted into the JSON without escaping, so they must not contain quotes or backslashes.
// The same holds for Row and MusicTemplate.
inline std::string GroupRef(const char* group) {
    return std::string(R"({"mixer": {"asset": "Main.mixer"}, "group": ")") + group + "\"}";
}

// The exposed parameter is the group's name plus "Volume", as in "BgmVolume", and has to exist
// under that name in kMixerText. Note the argument order: the maximum level comes before the
// minimum.
inline std::string Row(const char* group, const char* type, int minId, int maxId, int maxDb, int minDb) {
    return "{\"group\": " + GroupRef(group) + ", \"type\": \"" + type + "\", \"exposedVolumeName\": \"" + group +
           "Volume\", \"minId\": " + std::to_string(minId) + ", \"maxId\": " + std::to_string(maxId) +
           ", \"max_volume\": " + std::to_string(maxDb) + ", \"min_volume\": " + std::to_string(minDb) + "}";
}

// Rows: Master; Music (ids 1..99, -40..0) and Bgm (100..199, -30..-5); Sound; Voice; UI.
inline std::string SettingsText(bool withMixer) {
    // The order of the rows matters: tests read the third as Bgm and expect Music ahead of Bgm
    // within the Music channel.
    std::string rows = Row("Master", "Master", 0, 0, 0, -40) + "," + Row("Music", "Music", 1, 99, 0, -40) + "," +
                       Row("Bgm", "Music", 100, 199, -5, -30) + "," + Row("Sound", "Sound", 1000, 1999, 0, -40) + "," +
                       Row("Voice", "Voice", 2000, 2999, 0, -40) + "," + Row("UI", "UISound", 3000, 3999, 0, -40);
    return std::string(R"({"kind": "settings", "type": "Kestrune.Audio.AudioSettings", "fields": {
        "_defaultFadeSpeed": 0.5, )") +
           (withMixer ? R"("_mixer": {"asset": "Main.mixer"}, )" : "") + "\"_groupData\": [" + rows + "]}}";
}

// Groups and exposed names here must agree with the rows above, because levels are written and
// read through these parameters.
constexpr const char* kMixerText = R"({"kind": "mixer",
    "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}, {"name": "Bgm", "parent": "Music"},
               {"name": "Sound", "parent": "Master"}, {"name": "Voice", "parent": "Master"}, {"name": "UI", "parent": "Master"}],
    "exposed": [{"name": "MasterVolume", "group": "Master"}, {"name": "MusicVolume", "group": "Music"},
                {"name": "BgmVolume", "group": "Bgm"}, {"name": "SoundVolume", "group": "Sound"},
                {"name": "VoiceVolume", "group": "Voice"}, {"name": "UIVolume", "group": "UI"}],
    "snapshots": [{"name": "Normal"}, {"name": "Quiet", "volumes": {"Music": -20}}]})";

// A music template: a source with the clip, volume 0.8, no output group.
inline std::string MusicTemplate(const std::string& clip) {
    // With playOnAwake off, a copy stays silent until something plays it.
    return R"({"kind": "template", "objects": [{"id": 1, "name": "Music", "components": [
        {"type": "Engine.AudioSource", "fields": {"clip": {"asset": ")" + clip +
           R"("}, "volume": 0.8, "playOnAwake": false}}]}]})";
}

// The hooks are called from SetUp and not from a constructor, so overrides in derived fixtures
// take effect.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreBaseTypes(Engine::TypeRegistry::Instance());
        RegisterTypes(Engine::TypeRegistry::Instance());
        Engine::RegisterContentLoaders(loaders);
        Engine::RegisterAudioLoaders(loaders);
        // Listener and channel values are static and outlive a test, so they are reset before
        // anything can play.
        Engine::AudioListener::SetVolume(1);
        Engine::AudioListener::SetPause(false);
        InitMusicSettings::SetMusicSettings(true, 1, true, 1);
        InitMusicSettings::SetMuteByFocus(false);
        // The process id and test name keep parallel runs apart. Clearing the folder first removes
        // files left under the same name, for example by a test in another suite.
        folder = fs::temp_directory_path() / ("kes-audio-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write("Main.mixer", kMixerText);
        Write("AudioSettings.asset", SettingsText(WithMixer()));
        WriteBytes("music1.wav", Engine::AudioTests::SilentWav(2.0));
        WriteBytes("music2.wav", Engine::AudioTests::SilentWav(3.0));
        Write("Audio_00001.template", MusicTemplate("music1.wav"));
        Write("Audio_00002.template", MusicTemplate("music2.wav"));
        Write("Audio_00150.template", MusicTemplate("music2.wav"));
        // An asset that loads but has no audio source on it.
        Write("Audio_00003.template", R"({"kind": "template", "objects": [{"id": 1, "name": "NoSource"}]})");
        WriteContent();
        Engine::Scene& scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
        camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        listener = camera->AddComponent<Engine::AudioListener>();
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
        if (LoadSettings()) {
            // Loading finishes only while frames are stepped, because the reads run on workers.
            // The second check is needed as well: being ready does not prove that settings were
            // produced.
            auto done = AudioSettings::InitAsync(*catalog);
            ASSERT_TRUE(StepUntil([&] { return done.IsReady(); }));
            ASSERT_NE(AudioSettings::Loaded(), nullptr);
        }
    }
    void TearDown() override {
        // The settings came out of the catalog, so they are released first. The files go last,
        // once nothing uses the catalog.
        AudioSettings::Destroy();
        catalog.reset();
        fs::remove_all(folder);
    }
    virtual void RegisterTypes(Engine::TypeRegistry& registry) = 0;
    virtual bool WithMixer() const { return true; }
    virtual bool LoadSettings() const { return true; }
    // More files for the content folder, written before it is catalogued.
    virtual void WriteContent() {}

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // Binary mode keeps the text byte for byte.
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder / file, std::ios::binary) << text; }
    void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Steps frames until `done`, for at most 30 s of real time (asset reads run on workers).
    template <class F>
    bool StepUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            runtime.Step();
            // Gives the workers time to run between frames.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Asks once more, so a condition met by the last step before the deadline still counts.
        return done();
    }
    // Needs loaded settings that have a mixer, as neither pointer is checked.
    Engine::AudioMixer& Mixer() { return *AudioSettings::Loaded()->mixer(); }
    // An unknown parameter records a failure and returns 0, which is also a valid level, so the
    // failure is what tells them apart.
    float Db(const char* parameter) {
        float value = 0;
        EXPECT_TRUE(Mixer().GetFloat(parameter, value)) << parameter;
        return value;
    }

    // The catalog is built on the runtime, loaders and pool, so it is declared after them and
    // destroyed before them.
    Engine::Runtime runtime;
    Engine::AssetLoaderRegistry loaders;
    Engine::WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<Engine::AssetCatalog> catalog;
    Engine::GameObject* camera = nullptr;
    Engine::AudioListener* listener = nullptr;  // on the camera: what the frame's mix sounds like
};

}  // namespace Kestrune::Audio::Tests

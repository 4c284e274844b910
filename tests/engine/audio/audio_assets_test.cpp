/*
 * Loads sound, mixer and template files from a scratch folder through an asset catalog and checks
 * the objects built from them, or the error that comes back. The fixture registers types and
 * loaders, a test writes its files, and Load then creates the catalog on first use and steps the
 * runtime until the operation is done. A test's files therefore have to be on disk before its
 * first Load.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/audio/audio_loaders.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_types.h"
#include "engine/content/asset_catalog.h"
#include "engine/content/content_loaders.h"
#include "engine/content/template_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/types/type_registry.h"
#include "tests/engine/audio/wav_bytes.h"

namespace Engine::AudioTests {
namespace {

namespace fs = std::filesystem;

// Music's -6 is the volume the template test reads back from the group at the end.
constexpr const char* kMixer = R"({"kind": "mixer",
    "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
    "exposed": [{"name": "MusicVolume", "group": "Music"}],
    "snapshots": [{"name": "Normal", "volumes": {"Music": -6}}]})";

class AudioAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes(TypeRegistry::Instance());
        RegisterContentLoaders(loaders);
        RegisterAudioLoaders(loaders);
        // The process id and test name keep test processes that run side by side out of each
        // other's files.
        folder = fs::temp_directory_path() / ("kes-audio-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run may have left files behind under the same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The catalog goes before the folder it was built on.
        catalog.reset();
        fs::remove_all(folder);
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder / file, std::ios::binary) << text; }
    void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Returns the operation even when it failed or ran out of time, so callers check Status()
    // themselves. The folder is added only once, on the first call.
    AssetHandle Load(const std::string& address) {
        if (!catalog) {
            catalog = std::make_unique<AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
            catalog->AddFolder(folder);
        }
        AssetHandle op = catalog->LoadAssetAsync(address);
        // The limit is wall-clock time because the reads run on worker threads; a load that never
        // finishes ends here with a status the caller's check rejects instead of hanging the run.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !op->IsDone() && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op;
    }

    Runtime runtime;
    AssetLoaderRegistry loaders;
    WorkerPool pool{2};
    fs::path folder;
    std::unique_ptr<AssetCatalog> catalog;
};

TEST_F(AudioAssetsTest, TemplateSourceGetsItsClipAndMixerGroup) {
    // 2.5 s at 1000 Hz is 2500 mono frames, from which the clip's length and channel count below
    // follow.
    WriteBytes("music.wav", SilentWav(2.5));
    Write("Main.mixer", kMixer);
    Write("Music.template", R"({"kind": "template", "objects": [{"id": 1, "name": "Music", "components": [
        {"type": "Engine.AudioSource", "fields": {"clip": {"asset": "music.wav"}, "volume": 0.7, "loop": true,
         "playOnAwake": false, "outputAudioMixerGroup": {"mixer": {"asset": "Main.mixer"}, "group": "Music"}}}]}]})");
    // Only the template is asked for by address; the clip and the mixer come in through the asset
    // references in its fields.
    AssetHandle op = Load("Music.template");
    ASSERT_EQ(op->Status(), AsyncStatus::Succeeded) << op->Error();
    const auto* source = op->ResultAs<TemplateAsset>()->root()->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_FLOAT_EQ(source->clip()->length(), 2.5f);
    EXPECT_EQ(source->clip()->channels(), 1);
    EXPECT_FLOAT_EQ(source->volume(), 0.7f);
    EXPECT_TRUE(source->loop());
    ASSERT_NE(source->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(source->outputAudioMixerGroup()->name(), "Music");
    EXPECT_FLOAT_EQ(source->outputAudioMixerGroup()->volume(), -6.0f);
}

TEST_F(AudioAssetsTest, BadFilesFailTheirLoadWithTheReason) {
    // These twelve bytes are just the file header, so the reader finds no chunk after it.
    Write("broken.wav", "RIFF....WAVE");
    Write("Bad.mixer", R"({"kind": "mixer", "groups": [], "snapshots": []})");
    Write("Main.mixer", kMixer);
    Write("BadGroup.template", R"({"kind": "template", "objects": [{"id": 1, "name": "S", "components": [
        {"type": "Engine.AudioSource", "fields": {"outputAudioMixerGroup": {"mixer": {"asset": "Main.mixer"}, "group": "Voice"}}}]}]})");
    // One failure in the sound data, one in the mixer document, and one where both documents parse
    // but the template asks for a group that its mixer lacks.
    const struct {
        const char* address;
        const char* error;
    } cases[] = {
        {"broken.wav", "broken.wav: no format chunk"},
        {"Bad.mixer", "Bad.mixer: /groups: expected a non-empty array"},
        {"BadGroup.template", "the mixer has no group \"Voice\""},
    };
    for (const auto& c : cases) {
        AssetHandle op = Load(c.address);
        EXPECT_EQ(op->Status(), AsyncStatus::Failed) << c.address;
        // Only part of the message is compared, so text around the reason may differ.
        EXPECT_NE(op->Error().find(c.error), std::string::npos) << op->Error();
    }
}

}  // namespace
}  // namespace Engine::AudioTests

/*
 * Feeds settings files in many conditions to the reader and checks both the values and what is
 * logged. The text is first deciphered; if that fails, a warning is logged and the raw text is
 * used instead. The result is then parsed as JSON, and if that fails an error is logged and
 * everything is on at full volume. Read starts from a file name and Parse from text, so only the
 * table test needs a runtime and a folder.
 */
#include "kestrune/integration/startup/music_settings_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "kestrune/resources/settings/resource_paths.h"
#include "tests/integration/startup/startup_test_support.h"

namespace Kestrune::Tests {
namespace {

// Message beginnings as the reader logs them: Base64 or deciphering failed, so the raw text is
// used, and JSON parsing failed. They must match the reader's text exactly.
constexpr const char* kWarning = "Base64 或解密失敗，改用原始文字：";
constexpr const char* kJsonError = "JSON 解析失敗: ";

// The two log flags are independent: warning tells of failed deciphering, jsonErrors of failed
// parsing, and a row can have either, both or neither.
struct Case {
    const char* name;
    std::optional<std::string> file;  // none: absent
    bool warning;
    bool jsonErrors;
    MusicSettingsData expected;
    bool noError = false;  // nothing at all is logged as an error
};

class MusicSettingsReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cryptography::SetCryptKeyProvider(std::make_shared<TestKeys>());
        Resource::ResourcePaths::PathInitialized = false;  // the paths of this test's runtime
    }
    void TearDown() override {
        Cryptography::SetCryptKeyProvider(nullptr);
        std::filesystem::remove_all(folder_);
    }
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    std::filesystem::path folder_ = std::filesystem::temp_directory_path() / ("kes-startup-" + std::to_string(getpid()));
};

TEST_F(MusicSettingsReaderTest, FixtureTable) {
    const std::string plain = R"({"musicEnable": false, "musicVolume": 0.5, "soundEnable": true, "soundVolume": 0.25})";
    const std::string enciphered = Encipher(plain);
    // An absent or blank file gives the defaults with a warning but no error. A key missing from
    // valid JSON does not get its default: soundVolume becomes 0, not 1. The corrupt row cuts the
    // enciphered text to 8 characters, which fails both deciphering and parsing.
    const Case cases[] = {
        {"absent", std::nullopt, true, false, {true, 1, true, 1}, true},
        {"plain JSON", plain, true, false, {false, 0.5f, true, 0.25f}},
        {"enciphered JSON", enciphered, false, false, {false, 0.5f, true, 0.25f}, true},
        {"enciphered non-JSON", Encipher("volume=loud"), false, true, {true, 1, true, 1}},
        {"corrupt", enciphered.substr(0, 8), true, true, {true, 1, true, 1}},
        {"blank", " \r\n\t ", true, false, {true, 1, true, 1}, true},
        {"missing key", Encipher(R"({"musicEnable": true, "musicVolume": 0.75, "soundEnable": true})"), false, false,
         {true, 0.75f, true, 0}},
    };
    Engine::RuntimeOptions options;
    options.persistentDataPath = folder_.string();
    Engine::Runtime runtime(options);
    std::filesystem::create_directories(folder_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without a file, so the one from the row before cannot be read by
        // mistake.
        std::filesystem::remove(folder_ / "Settings.txt");
        // Binary mode writes the text unchanged, including the carriage return in the blank row.
        if (c.file) std::ofstream(folder_ / "Settings.txt", std::ios::binary) << *c.file;
        // A new capture for each row, so messages from earlier rows do not count.
        Engine::LogCapture log;
        const MusicSettingsData data = MusicSettingsReader::Read("Settings.txt");
        EXPECT_EQ(data.musicEnable, c.expected.musicEnable);
        EXPECT_FLOAT_EQ(data.musicVolume, c.expected.musicVolume);
        EXPECT_EQ(data.soundEnable, c.expected.soundEnable);
        EXPECT_FLOAT_EQ(data.soundVolume, c.expected.soundVolume);
        EXPECT_EQ(log.Contains(Engine::LogType::Warning, kWarning), c.warning);
        EXPECT_EQ(log.Contains(Engine::LogType::Error, kJsonError), c.jsonErrors);
        if (c.noError) EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
        if (c.jsonErrors) {
            // After a fallback the logged text is the file itself, so the corrupt row expects its
            // 8 characters. When deciphering worked, the logged text differs from the file and
            // only the heading is checked.
            const std::string text = c.file->substr(0, 1) == "{" || !c.warning ? "" : *c.file;
            EXPECT_TRUE(log.Contains(Engine::LogType::Error, "原始 JSON:\n" + text));
        }
    }
}

TEST_F(MusicSettingsReaderTest, WarningNamesTheRawTextItGoesOnWith) {
    Engine::LogCapture log;
    const MusicSettingsData data = MusicSettingsReader::Parse(R"({"musicEnable": true, "musicVolume": 0.1})");
    EXPECT_TRUE(data.musicEnable);
    EXPECT_FLOAT_EQ(data.musicVolume, 0.1f);
    EXPECT_FALSE(data.soundEnable);
    const auto entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    // rfind with position 0 tests for a beginning. As the warning is the last entry, nothing was
    // logged after it, although two keys are missing.
    EXPECT_EQ(entries.back().message.rfind(kWarning, 0), 0u) << entries.back().message;
}

TEST_F(MusicSettingsReaderTest, DecipheredTextThatIsNotJsonLogsItWhole) {
    Engine::LogCapture log;
    MusicSettingsReader::Parse(Encipher("[1, 2"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "原始 JSON:\n[1, 2"));
}

}  // namespace
}  // namespace Kestrune::Tests

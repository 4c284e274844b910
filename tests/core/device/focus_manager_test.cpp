/*
 * Checks how music and sound are muted when the application loses focus and brought back when it
 * returns. The manager reads and sets switches through an audio interface, which a fake with plain
 * fields implements here. Initialize records the current switches and then applies a state based
 * on focus and the saved settings. HandleAudioFocus records and mutes on a loss and restores the
 * record on a gain, so the order of these calls decides the result.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/device/focus_manager.h"
#include "kestrune/core/device/register_types.h"

namespace Kestrune {
namespace {

// The audio service's switches and the saved settings.
struct FakeAudio final : IFocusAudioChannels {
    bool music = true, sound = true;
    bool savedMusic = true, savedSound = true, muteByFocus = false;
    // Counts writes to either switch, so a test can prove that nothing was set.
    int sets = 0;
    bool musicEnable() const override { return music; }
    void SetMusicEnable(bool v) override { music = v, ++sets; }
    bool soundEnable() const override { return sound; }
    void SetSoundEnable(bool v) override { sound = v, ++sets; }
    bool savedMusicEnable() const override { return savedMusic; }
    bool savedSoundEnable() const override { return savedSound; }
    bool isMuteByFocus() const override { return muteByFocus; }
};

class FocusManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreDeviceTypes(Engine::TypeRegistry::Instance());
        FocusManager::SetAudioChannels(audio);
    }
    // The channels are set statically, so they are cleared before the next test installs its own
    // fake.
    void TearDown() override { FocusManager::SetAudioChannels(nullptr); }
    Engine::Runtime runtime;
    std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
};

TEST_F(FocusManagerTest, InitializeTable) {
    // Focused rows end with the saved switches whatever the mute flag says. Both background rows
    // have the flag raised and end silent.
    struct Case {
        const char* name;
        bool focused, muteByFocus, savedMusic, savedSound;
        bool music, sound;
    } cases[] = {
        {"foreground, all on", true, false, true, true, true, true},
        {"foreground, music off", true, false, false, true, false, true},
        {"foreground, sound off", true, false, true, false, true, false},
        {"background during the video", false, true, true, true, false, false},
        {"background, music off", false, true, false, true, false, false},
        // The video's listener also raises the flag while focused when music is off: sound
        // still follows its own switch.
        {"focused with a stale flag, music off", true, true, false, true, false, true},
        {"focused with a stale flag, all on", true, true, true, true, true, true},
    };
    // The fake is overwritten in place, so the manager keeps using the same object while each row
    // starts from defaults.
    for (const Case& c : cases) {
        runtime.application().isFocused = c.focused;
        *audio = FakeAudio{};
        audio->music = false;  // the switches before: recorded as they are
        audio->sound = true;
        audio->muteByFocus = c.muteByFocus;
        audio->savedMusic = c.savedMusic;
        audio->savedSound = c.savedSound;
        FocusManager* manager = FocusManager::Instance();
        manager->Initialize();
        EXPECT_EQ(audio->music, c.music) << c.name;
        EXPECT_EQ(audio->sound, c.sound) << c.name;
        // The record holds the switches from before the call, music off and sound on, even where
        // the saved settings differ.
        EXPECT_FALSE(manager->originMusicEnable()) << c.name;
        EXPECT_TRUE(manager->originSoundEnable()) << c.name;
    }
}

TEST_F(FocusManagerTest, LossRecordsAndMutesGainRestores) {
    FocusManager* manager = FocusManager::Instance();
    // The switches start out different, so restoring them can't be mistaken for turning both on.
    audio->music = false;
    audio->sound = true;
    manager->HandleAudioFocus(false);
    EXPECT_FALSE(audio->music);
    EXPECT_FALSE(audio->sound);
    manager->HandleAudioFocus(true);
    EXPECT_FALSE(audio->music);
    EXPECT_TRUE(audio->sound);
}

TEST_F(FocusManagerTest, SecondLossKeepsTheFirstRecord) {
    FocusManager* manager = FocusManager::Instance();
    manager->HandleAudioFocus(false);
    // Both switches are already off by now; recording again would replace the original values and
    // leave the game silent after the gain.
    manager->HandleAudioFocus(false);
    EXPECT_TRUE(manager->originMusicEnable());
    EXPECT_TRUE(manager->originSoundEnable());
    manager->HandleAudioFocus(true);
    EXPECT_TRUE(audio->music);
    EXPECT_TRUE(audio->sound);
    // After a gain the next loss records again.
    audio->SetSoundEnable(false);
    // The record now holds music on and sound off, so the gain below must leave sound off.
    manager->HandleAudioFocus(false);
    manager->HandleAudioFocus(true);
    EXPECT_TRUE(audio->music);
    EXPECT_FALSE(audio->sound);
}

TEST_F(FocusManagerTest, StartedInBackgroundThenFocusedRestoresTheSavedSwitches) {
    runtime.application().isFocused = false;
    audio->muteByFocus = true;
    FocusManager* manager = FocusManager::Instance();
    // Starting in the background, this records both switches as on and then mutes them, so it acts
    // as the first loss.
    manager->Initialize();
    manager->HandleAudioFocus(false);  // a further loss keeps the record made by Initialize
    manager->HandleAudioFocus(true);
    EXPECT_TRUE(audio->music);
    EXPECT_TRUE(audio->sound);
}

TEST_F(FocusManagerTest, WithoutAnAudioServiceLogsAndDoesNothing) {
    FocusManager::SetAudioChannels(nullptr);
    Engine::LogCapture log;
    FocusManager::Instance()->Initialize();
    FocusManager::Instance()->HandleAudioFocus(false);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "FocusManager.Initialize: no audio service is set"));
    // The fixture still owns the fake after it was detached, so a write through an old pointer
    // would show up here.
    EXPECT_EQ(audio->sets, 0);
}

}  // namespace
}  // namespace Kestrune

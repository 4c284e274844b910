/*
 * Runs Main frame by frame against recorded services and checks the order and the frame of each
 * start-up step. The start routine first waits for the settings, which the test completes by hand,
 * and then sets up the services and starts a state machine that goes from the resource check to
 * the script host and the script logic. Restart takes that machine back to the resource check
 * without repeating the settings or the setup. Main keeps its services and its state in statics,
 * so the fixture sets both before each test.
 */
#include "kestrune/integration/startup/main.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "kestrune/ui/text/ui_text.h"

namespace Kestrune::Tests {
namespace {

// Records what Main asks, with the frame it asked in.
class FakeServices final : public IStartupServices {
public:
    std::vector<std::pair<int, std::string>> calls;
    // Stays pending until a test calls SetValue. LoadSettings hands out a copy, so the copies must
    // share one state for Main to notice the completion.
    Engine::Completion<void> settings;
    int initializedAfterChecks = 2;  // the facade reports Initialized on this many polls
    bool hostRunning = false;

    std::string GetUIPatchText(const std::string& key) override { return "text of " + key; }
    Engine::Completion<void> LoadSettings() override {
        Record("LoadSettings");
        return settings;
    }
    void ApplySettings() override { Record("ApplySettings"); }
    void Log(Log::ELogLevel level, const std::string& message) override {
        // The level is recorded as its number, which is why the expected lists read "log 2 Start".
        Record("log " + std::to_string(static_cast<int>(level)) + " " + message);
    }
    void PlayTitleMusic() override { Record("PlayTitleMusic"); }
    void SetGameServerEndpoint() override { Record("SetGameServerEndpoint"); }
    std::string UserName() override { return "tester"; }
    void WirePatchScreen() override { Record("WirePatchScreen"); }
    void InitGraphics() override { Record("InitGraphics"); }
    void BeginResourceCheck() override {
        Record("BeginResourceCheck");
        // Counting starts again with each check. Without this a restarted check would find the old
        // count, already at 2, and report Initialized on its first poll.
        polls_ = 0;
    }
    // Each call counts as a poll, and once the limit is reached the answer stays true until the
    // next BeginResourceCheck.
    bool ResourcesInitialized() override { return ++polls_ >= initializedAfterChecks; }
    bool ScriptHostRunning() override { return hostRunning; }
    void StartScriptHost() override {
        Record("StartScriptHost");
        // Stays set through a restart, which lets Main see that a host exists and must not be
        // started twice.
        hostRunning = true;
    }

    // Formats calls as "frame: what", from an index on. A test that saves calls.size() first can
    // look at the later calls alone.
    std::vector<std::string> CallsSince(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < calls.size(); ++i) out.push_back(std::to_string(calls[i].first) + ": " + calls[i].second);
        return out;
    }

private:
    void Record(std::string what) { calls.emplace_back(Engine::Time::frameCount(), std::move(what)); }
    int polls_ = 0;
};

Engine::GameObject* AddChild(Engine::GameObject* parent, const std::string& name) {
    Engine::GameObject* child = Engine::GameObject::Create(name);
    child->transform()->SetParent(parent->transform());
    return child;
}

class MainTest : public ::testing::Test {
protected:
    void SetUp() override {
        services = std::make_shared<FakeServices>();
        Main::SetServices(services);
        // A marker from outside the run: the state is static and must still be Complete while the
        // start routine waits for the settings.
        Main::SetCurrentState(Main::State::Complete);
        ui = Engine::GameObject::Create("KesUI");
        // Starts hidden so that a test can see Main show it.
        ui->SetActive(false);
        Engine::GameObject* mask = AddChild(AddChild(ui, "UIPatch"), "Image_Mask");
        message = AddChild(mask, "Text_Message")->AddComponent<UI::UIText>();
        tip = AddChild(mask, "Text_Tip")->AddComponent<UI::UIText>();
        // Leftover text, so that finding the tip empty later proves that Main cleared it.
        tip->SetText("old tip");
        Engine::GameObject* object = Engine::GameObject::Create("Main");
        // Kept inactive until _KesUI is set, because Main already uses it on activation: the UI is
        // shown before the first frame has run.
        object->SetActive(false);
        main = object->AddComponent<Main>();
        main->_KesUI = ui;
        object->SetActive(true);
    }
    // The static would otherwise keep this test's services alive into the next test.
    void TearDown() override { Main::SetServices(nullptr); }

    Engine::Runtime runtime;
    std::shared_ptr<FakeServices> services;
    Engine::GameObject* ui = nullptr;
    UI::UIText* message = nullptr;
    UI::UIText* tip = nullptr;
    Main* main = nullptr;
};

TEST_F(MainTest, StartsTheMachineAfterTheSettingsAndTakesOneFramePerState) {
    EXPECT_TRUE(ui->activeSelf());
    runtime.Step();  // frame 1: Start, settings loading
    EXPECT_EQ(message->text(), "text of UIManagerDefaultMessages");
    EXPECT_EQ(tip->text(), "");
    // Completing the settings between frames 1 and 2 puts everything from ApplySettings to
    // InitGraphics into frame 2.
    services->settings.SetValue();
    runtime.RunFrames(6);
    // The machine begins a frame after the start routine ends. The two polls put StartScriptHost
    // two frames after BeginResourceCheck, in frame 5, and the script logic follows in frame 6.
    const std::vector<std::string> expected = {
        "1: LoadSettings",
        "2: ApplySettings",
        "2: log 2 Start",
        "2: PlayTitleMusic",
        "2: SetGameServerEndpoint",
        "2: log 1 UserName : tester",
        "2: WirePatchScreen",
        "2: InitGraphics",
        "3: log 2 Check For Resource Updates",
        "3: BeginResourceCheck",
        "5: log 2 Start Script Initialization",
        "5: StartScriptHost",
        "6: log 2 Start Script Logic",
    };
    EXPECT_EQ(services->CallsSince(0), expected);
    EXPECT_EQ(Main::CurrentState(), Main::State::Complete);
}

TEST_F(MainTest, DoesNothingUntilTheSettingsAreLoaded) {
    runtime.RunFrames(5);
    EXPECT_FALSE(main->ScriptableInited());
    EXPECT_EQ(services->CallsSince(0), std::vector<std::string>{"1: LoadSettings"});
    EXPECT_EQ(Main::CurrentState(), Main::State::Complete);  // untouched until the start routine ends
}

// Restarts after `frames` frames past the settings load and checks the next four frames.
void ExpectRestart(Engine::Runtime& runtime, FakeServices& services, int frames, Main::State stateAtRestart,
                   bool hostAgain) {
    runtime.Step();
    services.settings.SetValue();
    runtime.RunFrames(frames);
    // A failed ASSERT only leaves this helper, and it needs a function that returns void.
    ASSERT_EQ(Main::CurrentState(), stateAtRestart);
    const size_t before = services.calls.size();
    const int frame = Engine::Time::frameCount();
    // The state drops to None at once, but the work begins in the next frame. Restarted in frame
    // 3, the check runs in frame 4, script initialization in frame 6 and the script logic in frame
    // 7.
    Main::Restart();
    EXPECT_EQ(Main::CurrentState(), Main::State::None);
    runtime.RunFrames(4);
    std::vector<std::string> expected = {
        std::to_string(frame + 1) + ": log 2 Check For Resource Updates",
        std::to_string(frame + 1) + ": BeginResourceCheck",
        std::to_string(frame + 3) + ": log 2 Start Script Initialization",
    };
    if (hostAgain) expected.push_back(std::to_string(frame + 3) + ": StartScriptHost");
    expected.push_back(std::to_string(frame + 4) + ": log 2 Start Script Logic");
    EXPECT_EQ(services.CallsSince(before), expected);
    int hosts = 0;
    // Counts over the whole run, including the calls before the restart, so a second host would
    // show up here.
    for (const auto& call : services.calls) hosts += call.second == "StartScriptHost";
    EXPECT_EQ(hosts, 1);
}

TEST_F(MainTest, RestartInResourceInitializeStartsTheFacadeAgain) {
    // Two frames past the load is frame 3, where the check has begun but no host has been started,
    // so the restarted run starts the first one.
    ExpectRestart(runtime, *services, 2, Main::State::ResourceInitialize, true);
}

TEST_F(MainTest, RestartAfterCompleteKeepsTheOneScriptHost) {
    // By frame 7 the host is running, so script initialization is logged again but StartScriptHost
    // is not called.
    ExpectRestart(runtime, *services, 6, Main::State::Complete, false);
}

TEST_F(MainTest, AMissingPatchScreenEndsTheStartRoutine) {
    // Cleared after activation but before the first frame, so the start routine finds no UI and
    // ends before it asks for the settings.
    main->_KesUI = nullptr;
    runtime.RunFrames(3);
    EXPECT_TRUE(services->calls.empty());
    EXPECT_FALSE(main->ScriptableInited());
}

}  // namespace
}  // namespace Kestrune::Tests

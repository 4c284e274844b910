/*
 * Exercises the UI root from its creation to the end of its set-up: it waits for the settings,
 * finds or makes a camera and an event system, configures the canvas and its scaler, and looks up
 * the overlay canvas. Set-up begins when the component is added, so whatever it should find in the
 * scene is made before MakeRoot is called. With settings already loaded it finishes inside that
 * call; otherwise the test has to step the runtime. The last tests use the static text and audio
 * calls, which find the root or the settings by themselves.
 */
#include "kestrune/ui/root/kes_ui.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::GameObject;

class KesUITest : public UiFixture {
protected:
    // The root object as the main scene authors it: canvas, canvas scaler, then the root.
    KesUI* MakeRoot(bool canvas = true, bool scaler = true) {
        GameObject* go = Engine::CreateUIObject("KesUI");
        if (canvas) go->AddComponent<Engine::Canvas>();
        if (scaler) go->AddComponent<Engine::CanvasScaler>();
        // Added last because set-up may run during this very call and looks for the canvas and the
        // scaler on the same object.
        return go->AddComponent<KesUI>();
    }
    void MakeOverlay() { Engine::CreateUIObject("KesUI_Overlay")->AddComponent<Engine::Canvas>(); }
    GameObject* FindOverlay() {
        std::vector<Engine::Canvas*> all;
        runtime.scenes().FindObjectsByType<Engine::Canvas>(all);
        for (Engine::Canvas* c : all)
            if (c->gameObject()->name() == "KesUI_Overlay") return c->gameObject();
        return nullptr;
    }

    template <class T>
    int CountObjects(const std::string& name) {
        std::vector<T*> all;
        runtime.scenes().FindObjectsByType<T>(all);
        int n = 0;
        // The comparison adds 1 or 0. Components are counted, so two of type T on one object count
        // as two.
        for (T* t : all) n += t->gameObject()->name() == name;
        return n;
    }
};

TEST_F(KesUITest, SetUpWaitsForTheSettingsThenWiresCameraCanvasAndOverlay) {
    // The asset is written and cataloged but not loaded, unlike with LoadSettings, so the root has
    // to wait.
    Write("UISettings.asset", kDefaultSettings);
    Catalog();
    MakeOverlay();
    KesUI* ui = MakeRoot();
    EXPECT_FALSE(ui->IsSetUp());  // the settings are still loading
    ASSERT_TRUE(StepUntil([&] { return ui->IsSetUp(); }));

    EXPECT_EQ(ui->gameObject()->layer(), Engine::LayerMask::NameToLayer("UI"));
    Engine::Camera* cam = ui->camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->name(), "UI Camera");
    EXPECT_EQ(cam->clearFlags, Engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->backgroundColor, Engine::Color(0, 0, 0, 0));
    // The mask has one bit per layer, so the camera draws the UI layer and nothing else. For layer
    // number 5 it would be 32.
    EXPECT_EQ(cam->cullingMask, 1 << Engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(ui->canvas()->renderMode, Engine::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(ui->canvas()->worldCamera.Get(), cam);
    EXPECT_EQ(ui->canvas()->sortingLayerID, uiSortingLayer);
    EXPECT_EQ(ui->canvasScaler()->uiScaleMode, Engine::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(ui->canvasOverlay()->gameObject()->name(), "KesUI_Overlay");
    // Everything it set up survives scene loads.
    Engine::Scene& survivors = runtime.scenes().survivorScene();
    EXPECT_EQ(ui->gameObject()->scene(), &survivors);
    EXPECT_EQ(cam->gameObject()->scene(), &survivors);
    EXPECT_EQ(ui->eventSystem()->gameObject()->scene(), &survivors);
}

TEST_F(KesUITest, UsesTheSceneCameraAndEventSystemWhenPresent) {
    LoadSettings();
    MakeOverlay();
    auto* sceneCamera = GameObject::Create("UI Camera")->AddComponent<Engine::Camera>();
    // Carries a different name from the one the root gives its own, so it must be found without
    // relying on that name. The counts at the end show that no second camera or event system was
    // made beside the ones in the scene.
    auto* sceneEvents = GameObject::Create("Events")->AddComponent<Engine::EventSystem>();
    KesUI* ui = MakeRoot();
    ASSERT_TRUE(ui->IsSetUp());  // settings already loaded: set up at once
    EXPECT_EQ(ui->camera(), sceneCamera);
    EXPECT_EQ(ui->canvas()->worldCamera.Get(), sceneCamera);
    EXPECT_EQ(ui->eventSystem(), sceneEvents);
    EXPECT_EQ(CountObjects<Engine::Camera>("UI Camera"), 1);
    EXPECT_EQ(CountObjects<Engine::EventSystem>("UI EventSystem"), 0);
}

TEST_F(KesUITest, MakesExactlyOneEventSystemWhenTheSceneHasNone) {
    LoadSettings();
    MakeOverlay();
    KesUI* ui = MakeRoot();
    ASSERT_TRUE(ui->IsSetUp());
    EXPECT_EQ(CountObjects<Engine::EventSystem>("UI EventSystem"), 1);
    EXPECT_NE(ui->eventSystem()->gameObject()->GetComponent<Engine::StandaloneInputModule>(), nullptr);
}

TEST_F(KesUITest, FailingStepsEndTheSetUpWithAnErrorAndKeepEarlierSteps) {
    // The cases show the order of the steps by what is already done when one fails. A missing
    // overlay or scaler leaves the canvas configured, while a missing canvas stops the set-up
    // before the scaler is touched. The last field tells whether the canvas was reached.
    struct Case {
        const char* name;
        bool canvas, scaler, overlay;
        const char* error;
        bool canvasConfigured;
    } cases[] = {
        {"NoOverlay", true, true, false, "KesUI_Overlay", true},
        {"NoScaler", true, false, true, "canvas scaler", true},
        {"NoCanvas", false, true, true, "has no canvas", false},
    };
    LoadSettings();
    for (const Case& c : cases) {
        // Made anew for each case, before the root, since the error is logged while MakeRoot runs
        // and must not be confused with that of an earlier case.
        Engine::LogCapture log;
        if (c.overlay) MakeOverlay();
        KesUI* ui = MakeRoot(c.canvas, c.scaler);
        EXPECT_FALSE(ui->IsSetUp()) << c.name;
        EXPECT_TRUE(log.Contains(c.error)) << c.name;
        EXPECT_NE(ui->camera(), nullptr) << c.name;  // step 4 ran
        if (c.canvas) {
            EXPECT_EQ(ui->canvas()->renderMode == Engine::RenderMode::ScreenSpaceCamera, c.canvasConfigured) << c.name;
        }
        if (c.scaler) {
            // The third case has a scaler but no canvas. It keeps ConstantPixelSize, which shows
            // that the canvas step comes first and ends the sequence.
            EXPECT_EQ(ui->gameObject()->GetComponent<Engine::CanvasScaler>()->uiScaleMode,
                      c.canvas ? Engine::ScaleMode::ScaleWithScreenSize : Engine::ScaleMode::ConstantPixelSize)
                << c.name;
        }
        // The root and the overlay are removed so that the next case finds only what it makes. The
        // overlay is searched for because the first case has none.
        Engine::DestroyImmediate(ui->gameObject());
        if (GameObject* overlay = FindOverlay()) Engine::DestroyImmediate(overlay);
    }
}

TEST_F(KesUITest, WithoutSettingsTheSetUpStopsWithAnError) {
    Engine::LogCapture log;
    Catalog();  // no UISettings.asset
    KesUI* ui = MakeRoot();
    // The error comes only once the load has ended without a result, so the runtime has to be
    // stepped. Set-up stops before its camera step, hence the null camera below.
    EXPECT_TRUE(StepUntil([&] { return log.Contains("UI settings are not loaded"); }));
    EXPECT_FALSE(ui->IsSetUp());
    EXPECT_EQ(ui->camera(), nullptr);
}

TEST_F(KesUITest, GetTextUsesTheScriptGetter) {
    LoadSettings();
    MakeOverlay();
    KesUI* ui = MakeRoot();
    // With a root but no getter the text is empty and nothing is thrown.
    EXPECT_EQ(KesUI::GetText(5), "");
    ui->TextGetter = [](int32_t key) { return "text" + std::to_string(key); };
    EXPECT_EQ(KesUI::GetText(5), "text5");
    ui->TextGetter = [](int32_t) -> std::string { throw std::runtime_error("getter failed"); };
    // An exception from the getter passes through to the caller of GetText, so callers that cannot
    // fail have to catch it themselves.
    EXPECT_THROW(KesUI::GetText(1), std::runtime_error);
}

struct KeyRecorder : IAudioPlayer {
    // Static because the player is created from its type name and the test never holds the
    // instance.
    static inline std::vector<std::string> keys;
    void PlayAudio(const std::string& key) override { keys.push_back(key); }
};

TEST_F(KesUITest, PlayAudioGoesToTheConfiguredPlayerOnly) {
    // The registered name has to equal the class name in the settings below, and the interface
    // must be declared for the type to be accepted as a player.
    Engine::TypeRegistry::Instance().Register<KeyRecorder>("Kestrune.UI.Tests.KeyRecorder").Implements<IAudioPlayer>();
    // This key is dropped and not kept for later: after the settings arrive, the list holds just
    // "9".
    KesUI::PlayAudio("7");  // no settings: nothing
    LoadSettings(R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {"_audioPlayerType":
        {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.UI.Tests.KeyRecorder"}}})");
    KesUI::PlayAudio("9");
    EXPECT_EQ(KeyRecorder::keys, std::vector<std::string>{"9"});
}

}  // namespace
}  // namespace Kestrune::UI::Tests

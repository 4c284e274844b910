/*
 * Tests the debug overlay and its pages: the frame counter and text helpers as plain functions,
 * then the components inside a running scene. A page builds itself when it first becomes active in
 * a loaded scene, so tests either set the render pipeline and the controls beforehand or keep the
 * page's object inactive until they are in place. After that, a change goes from a control or
 * button through the page to the camera, pipeline or application setting, and the tests read it
 * back from there. Global graphics settings are reset after each page test.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/graphics_settings.h"
#include "engine/types/type_registry.h"
#include "engine/core/application.h"
#include "engine/render/additional_camera_data.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "kestrune/integration/debug/debug_camera.h"
#include "kestrune/integration/debug/debug_display.h"
#include "kestrune/integration/debug/debug_main.h"
#include "kestrune/integration/debug/debug_quality.h"
#include "kestrune/integration/debug/debug_renderer_feature.h"
#include "kestrune/integration/debug/fps_counter.h"
#include "kestrune/integration/debug/register_types.h"
#include "tests/rendering/settings/pipeline_fixture.h"

namespace Kestrune::Tests {
namespace {

using FPS::FPSCounter;
using WBN::Debug::DebugDisplay;

TEST(FPSCounterTest, AveragesTruncatedRates) {
    // Each sample is stored as a whole rate, so 1 / 0.0167 = 59.9 counts as 59. The sum is divided
    // by the full range even while slots are empty: five samples of 100 in ten slots average 50. A
    // rate too big for an int is held at its maximum, and the average must survive adding two of
    // those.
    struct Case { const char* name; int frameRange; double frameTime; int frames; int average; const char* text; } cases[] = {
        {"16.7 ms for 15 frames", 15, 0.0167, 15, 59, "59"},
        {"half the buffer filled", 10, 0.01, 5, 50, "50"},
        {"above 99 shows 99", 15, 0.001, 15, 1000, "99"},
        {"range 0 becomes 1", 0, 0.05, 1, 20, "20"},
        {"zero frame time measures nothing", 15, 0.0, 15, 0, "00"},
        {"tiny frame time does not overflow", 2, 1e-12, 2, 2147483647, "99"},
    };
    for (const Case& c : cases) {
        FPSCounter counter;
        counter.frameRange = c.frameRange;
        for (int i = 0; i < c.frames; ++i) counter.Sample(c.frameTime);
        EXPECT_EQ(counter.AverageFPS, c.average) << c.name;
        EXPECT_EQ(counter.GetFPSString(), c.text) << c.name;
    }
}

TEST(FPSCounterTest, ZeroFrameTimeKeepsTheAverage) {
    FPSCounter counter;
    counter.frameRange = 2;
    counter.Sample(0.02);
    counter.Sample(0.02);
    // The zero sample is skipped. Stored as a rate of 0, it would push one 50 out of the two slots
    // and halve the average.
    counter.Sample(0.0);
    EXPECT_EQ(counter.AverageFPS, 50);
}

TEST(FPSCounterTest, FPSStringClamps) {
    // The text is always two digits wide, padded with a zero and held between 0 and 99.
    struct Case { int fps; const char* text; } cases[] = {{-5, "00"}, {0, "00"}, {7, "07"}, {42, "42"}, {99, "99"}, {300, "99"}};
    for (auto c : cases) EXPECT_EQ(FPSCounter::GetFPSString(c.fps), c.text) << c.fps;
}

TEST(DebugDisplayTest, RoleCounterText) {
    // The colour depends on the sum of the three shown counts, 3 + 2 + 1 = 6: over a limit of 5 it
    // is red, at a limit of 6 still green. The last line adds up the other three arguments, 10 + 5
    // + 4 = 19.
    struct Case { int limit; const char* color; } cases[] = {{5, "#FF0000"}, {6, "#00FF00"}, {0, "#FF0000"}};
    for (auto c : cases) {
        const std::string expected = std::string("NPC: <color=") + c.color + ">3</color>, 機關: <color=" + c.color +
                                     ">2</color>, 採集物: <color=" + c.color + ">1</color> \n    限制: " +
                                     std::to_string(c.limit) + "\n    總數: 19";
        EXPECT_EQ(DebugDisplay::RoleCounterText(3, 10, 2, 5, 1, 4, c.limit), expected) << c.limit;
    }
}

TEST(DebugDisplayTest, MebibytesAreTruncated) {
    // Division by 1048576 drops the remainder, so one byte less than a mebibyte shows as 0.
    struct Case { long long bytes; const char* text; } cases[] = {{0, "0"}, {1048575, "0"}, {1048576, "1"}, {5LL * 1048576 + 7, "5"}};
    for (auto c : cases) EXPECT_EQ(DebugDisplay::MebibyteText(c.bytes), c.text) << c.bytes;
}

TEST(SceneNPCLimitSettingTest, FirstEntryOfTheSceneElseZero) {
    WBN::Debug::SceneNPCLimitSetting setting;
    // Scene 101 is listed twice on purpose; the earlier entry wins, and an unlisted scene gets 0.
    setting.sceneNPCLimitDatas = {{101, 5}, {102, 8}, {101, 9}};
    EXPECT_EQ(setting.GetSceneLimit(101), 5);
    EXPECT_EQ(setting.GetSceneLimit(102), 8);
    EXPECT_EQ(setting.GetSceneLimit(7), 0);
}

class DebugPagesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCoreDebugTypes(Engine::TypeRegistry::Instance()); }
    // The default pipeline is a global pointer to an object that belongs to a single test, so it
    // must not be left set for the next one.
    void TearDown() override { Engine::GraphicsSettings::Reset(); }
    // Loads an empty scene for tests that add their objects afterwards, in which case components
    // start as soon as they are added. Tests that must wire up references first create the scene
    // themselves and load it last.
    Engine::Scene& LoadedScene() {
        Engine::Scene& scene = runtime.scenes().CreateScene("Debug");
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
        return scene;
    }
    Engine::Runtime runtime;
};

TEST_F(DebugPagesTest, DisplayShowsCountsAgainstTheSceneLimit) {
    LoadedScene();
    auto* go = Engine::GameObject::Create("Overlay");
    auto* display = go->AddComponent<DebugDisplay>();
    auto* label = Engine::GameObject::Create("Npc")->AddComponent<Engine::Text>();
    display->npcLabel = label;
    WBN::Debug::SceneNPCLimitSetting setting;
    setting.sceneNPCLimitDatas = {{101, 6}};
    display->setting = &setting;
    // The instance is available right after AddComponent, before any frame has run.
    EXPECT_EQ(DebugDisplay::Instace(), display);
    display->UpdateRoleCounterText(3, 10, 2, 5, 1, 4, 101);
    // The label must match the helper's text for a limit of 6, the value found for scene 101.
    EXPECT_EQ(label->text(), DebugDisplay::RoleCounterText(3, 10, 2, 5, 1, 4, 6));
    // Without a setting the limit falls back to 0, the same as for an unlisted scene.
    display->setting = nullptr;
    display->UpdateRoleCounterText(3, 10, 2, 5, 1, 4, 101);
    EXPECT_EQ(label->text(), DebugDisplay::RoleCounterText(3, 10, 2, 5, 1, 4, 0));
}

TEST_F(DebugPagesTest, DisplayKeepsTheFirstLiveInstance) {
    LoadedScene();
    auto* first = Engine::GameObject::Create("First")->AddComponent<DebugDisplay>();
    auto* second = Engine::GameObject::Create("Second")->AddComponent<DebugDisplay>();
    EXPECT_EQ(DebugDisplay::Instace(), first);
    // Removing the later display must not clear the instance, because it never held that place.
    Engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(DebugDisplay::Instace(), first);
    Engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(DebugDisplay::Instace(), nullptr);
    // Once the holder is gone the place is free, and the next display to be added takes it.
    auto* third = Engine::GameObject::Create("Third")->AddComponent<DebugDisplay>();
    EXPECT_EQ(DebugDisplay::Instace(), third);
}

TEST_F(DebugPagesTest, DisplayShowsFrameRateAndMemoryEveryFrame) {
    LoadedScene();
    auto* go = Engine::GameObject::Create("Overlay");
    auto* counter = go->AddComponent<FPSCounter>();  // measures before the overlay shows
    auto* display = go->AddComponent<DebugDisplay>();
    auto* fps = Engine::GameObject::Create("Fps")->AddComponent<Engine::Text>();
    auto* reserved = Engine::GameObject::Create("Reserved")->AddComponent<Engine::Text>();
    auto* used = Engine::GameObject::Create("Used")->AddComponent<Engine::Text>();
    display->fpsCounter = counter;
    display->averageFPSLabel = fps;
    display->totalMemoryLabel = reserved;
    display->totalUsedLabel = used;
    runtime.RunFrames(3);
    // The label equals the counter's current text only because the counter runs earlier in the
    // same frame; the other way round it would lag one frame behind.
    EXPECT_EQ(fps->text(), counter->GetFPSString());
    // The labels hold whole mebibytes, so this needs at least one full mebibyte in use.
    EXPECT_GT(std::stoll(used->text()), 0);
    EXPECT_GE(std::stoll(reserved->text()), std::stoll(used->text()));
}

TEST_F(DebugPagesTest, RendererFeaturePageSwitchesBloomRendererFeatures) {
    PipelineFixture p;
    // Three features in two renderers: "Other" belongs to the default renderer and must not show
    // up on the page, while "Fog" starts switched off so that both directions of a press are
    // covered.
    auto* sspr = p.Feature("SSPR");
    auto* fog = p.Feature("Fog", false);
    auto* elsewhere = p.Feature("Other");
    // The pipeline has to be set before the page is added, since the page collects the features
    // while it is being built.
    Engine::GraphicsSettings::SetDefaultRenderPipeline(
        &p.Pipeline({p.Data("DefaultRenderer", {elsewhere}), p.Data("BloomRenderer", {sspr, fog})}));
    LoadedScene();
    auto* page = Engine::GameObject::Create("Page")->AddComponent<PerformanceTest::DebugRendererFeature>();
    ASSERT_TRUE(page->initialized());
    EXPECT_EQ(page->featureNames(), (std::vector<std::string>{"SSPR", "Fog"}));
    EXPECT_EQ(page->actives(), (std::vector<bool>{true, false}));
    // Press flips the feature and returns its new state, so turning SSPR off gives false. An index
    // outside the list also gives false and changes nothing that is checked here.
    EXPECT_FALSE(page->Press(0));
    EXPECT_FALSE(sspr->isActive());
    EXPECT_TRUE(page->Press(1));
    EXPECT_TRUE(fog->isActive());
    EXPECT_FALSE(page->Press(2));
    EXPECT_FALSE(page->Press(-1));
}

TEST_F(DebugPagesTest, RendererFeaturePageWithoutBloomRendererHasNoButtons) {
    PipelineFixture p;
    Engine::GraphicsSettings::SetDefaultRenderPipeline(&p.Pipeline({p.Data("DefaultRenderer", {p.Feature("SSPR")})}));
    LoadedScene();
    auto* page = Engine::GameObject::Create("Page")->AddComponent<PerformanceTest::DebugRendererFeature>();
    // A missing renderer is no error: the page counts as built, with empty lists and no button to
    // return.
    EXPECT_TRUE(page->initialized());
    EXPECT_TRUE(page->featureNames().empty());
    EXPECT_EQ(page->button(0), nullptr);
}

TEST_F(DebugPagesTest, MainPageShowsOnePageAtATime) {
    Engine::Scene& scene = runtime.scenes().CreateScene("Debug");
    auto* go = Engine::GameObject::Create("Main", &scene);
    auto* main = go->AddComponent<PerformanceTest::DebugMain>();
    auto* dropdown = Engine::GameObject::Create("Dropdown", &scene)->AddComponent<Engine::Dropdown>();
    Engine::GameObject* pages[] = {Engine::GameObject::Create("Camera", &scene), Engine::GameObject::Create("Quality", &scene)};
    // The page objects are registered before the scene loads because the main page fills its
    // dropdown from this list at that moment.
    for (auto* page : pages) main->features.emplace_back(page);
    main->dropdownFeature = dropdown;
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);

    // One placeholder entry comes before the two pages, so option n shows page n - 1 and option 0
    // shows none.
    ASSERT_EQ(dropdown->options().size(), 3u);
    EXPECT_EQ(dropdown->options()[0].text, "------");
    EXPECT_EQ(dropdown->options()[2].text, "Quality");
    // Loading hides every page, although the objects were created active.
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_FALSE(pages[1]->activeSelf());
    dropdown->SetValue(2);
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_TRUE(pages[1]->activeSelf());
    // Choosing another page hides the one shown before, so at most one is active.
    dropdown->SetValue(1);
    EXPECT_TRUE(pages[0]->activeSelf());
    EXPECT_FALSE(pages[1]->activeSelf());
    dropdown->SetValue(0);
    EXPECT_FALSE(pages[0]->activeSelf());
    // This hides the dropdown's own object, not the pages.
    main->UIButton_SwitchFeatureDropDownVisibility();
    EXPECT_FALSE(dropdown->gameObject()->activeSelf());
}

// A button template with a label, as the pages copy it.
Engine::Button* ButtonTemplate(Engine::Scene& scene) {
    // The label is attached as a child so that it is copied together with the button. The template
    // itself is switched off to keep it out of the scene's active objects.
    Engine::GameObject* go = Engine::GameObject::Create("Button", &scene);
    auto* button = go->AddComponent<Engine::Button>();
    button->targetGraphic = go->AddComponent<Engine::Image>();
    Engine::GameObject::Create("Label", &scene)->transform()->SetParent(go->transform());
    go->transform()->GetChild(0)->gameObject()->AddComponent<Engine::Text>();
    go->SetActive(false);
    return button;
}

TEST_F(DebugPagesTest, CameraPageSwitchesCamerasLayersAndPipelineOptions) {
    Engine::Scene& scene = runtime.scenes().CreateScene("Debug");
    auto* first = Engine::GameObject::Create("First", &scene)->AddComponent<Engine::Camera>();
    auto* second = Engine::GameObject::Create("Second", &scene)->AddComponent<Engine::Camera>();
    // A mask with a single bit makes the layer buttons differ: only the one for layer 5 should
    // appear active once this camera is chosen.
    second->cullingMask = 1 << 5;  // UI only
    auto* options = second->gameObject()->AddComponent<Engine::AdditionalCameraData>();
    options->renderPostProcessing = true;
    options->antialiasing = Engine::AntialiasingMode::SubpixelMorphologicalAntiAliasing;
    Engine::GameObject* pageObject = Engine::GameObject::Create("CameraPage", &scene);
    // The page stays inactive while its references are assigned; otherwise it would build itself
    // before the template and the dropdowns are there.
    pageObject->SetActive(false);
    auto* page = pageObject->AddComponent<PerformanceTest::DebugCamera>();
    page->buttonTemplate = ButtonTemplate(scene);
    page->cameraRoot = Engine::GameObject::Create("Cameras", &scene)->transform();
    page->layerRoot = Engine::GameObject::Create("Layers", &scene)->transform();
    page->cameraDropdown = Engine::GameObject::Create("Dropdown", &scene)->AddComponent<Engine::Dropdown>();
    page->dropdownAAType = Engine::GameObject::Create("AA", &scene)->AddComponent<Engine::Dropdown>();
    page->dropdownAAQuality = Engine::GameObject::Create("AAQ", &scene)->AddComponent<Engine::Dropdown>();
    page->togglePostProcessing = Engine::GameObject::Create("Post", &scene)->AddComponent<Engine::Toggle>();
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
    EXPECT_FALSE(page->initialized());
    pageObject->SetActive(true);  // built the first time it is enabled
    ASSERT_TRUE(page->initialized());

    const auto& cameraOptions = page->cameraDropdown->options();
    // The placeholder shifts the dropdown by one against the buttons: camera button 0 is "First",
    // which is dropdown option 1.
    ASSERT_EQ(cameraOptions.size(), 3u);
    EXPECT_EQ(cameraOptions[0].text, "-----");
    EXPECT_EQ(cameraOptions[1].text, "First");
    EXPECT_EQ(cameraOptions[2].text, "Second");
    EXPECT_EQ(page->dropdownAAType->options()[1].text, "FastApproximateAntialiasing");
    EXPECT_EQ(page->dropdownAAQuality->options()[2].text, "High");
    ASSERT_NE(page->cameraButton(0), nullptr);
    EXPECT_EQ(page->cameraButton(0)->gameObject()->GetComponentInChildren<Engine::Text>(true)->text(), "First");
    EXPECT_EQ(page->cameraButton(0)->targetGraphic->color, page->activeColor);
    // The named layers only: Default, TransparentFX, Ignore Raycast, Water, UI.
    ASSERT_EQ(page->layerDatas().size(), 5u);
    EXPECT_EQ(page->layerDatas()[3].name, "Water");
    // Unnamed layers are skipped, so a position in this list is not the layer number: Water is
    // fourth in the list but has layer index 4, and UI at position 4 has layer index 5.
    EXPECT_EQ(page->layerDatas()[3].index, 4);

    Engine::BaseEventData submit;
    // Submitting presses the button without a pointer or a canvas. A camera button switches its
    // camera on or off and recolours itself to match.
    page->cameraButton(0)->OnSubmit(submit);
    EXPECT_FALSE(first->enabled());
    EXPECT_EQ(page->cameraButton(0)->targetGraphic->color, page->inactiveColor);
    EXPECT_FALSE(page->PressLayer(0));  // no current camera yet

    // Choosing a camera copies its settings into the controls: post-processing turns the toggle
    // on, and subpixel morphological antialiasing selects entry 2.
    page->cameraDropdown->SetValue(2);
    EXPECT_EQ(page->currentCamera(), second);
    EXPECT_TRUE(page->togglePostProcessing->isOn());
    EXPECT_EQ(page->dropdownAAType->value(), 2);
    EXPECT_EQ(page->layerButton(4)->targetGraphic->color, page->activeColor);  // UI
    EXPECT_EQ(page->layerButton(0)->targetGraphic->color, page->inactiveColor);
    // Adds bit 0 to the mask, 32 | 1 = 33, and returns the layer's new state. The UI bit must
    // survive.
    EXPECT_TRUE(page->PressLayer(0));
    EXPECT_EQ(second->cullingMask, (1 << 5) | 1);
    EXPECT_EQ(page->layerButton(0)->targetGraphic->color, page->activeColor);
    // From here the controls write in the other direction, into the chosen camera's additional
    // data.
    page->dropdownAAQuality->SetValue(0);
    page->togglePostProcessing->SetIsOn(false);
    EXPECT_EQ(options->antialiasingQuality, Engine::AntialiasingQuality::Low);
    EXPECT_FALSE(options->renderPostProcessing);

    page->cameraDropdown->SetValue(0);  // "-----" keeps the current camera
    EXPECT_EQ(page->currentCamera(), second);
}

TEST_F(DebugPagesTest, QualityPageSetsSyncFrameRateAndRenderScale) {
    PipelineFixture p;
    // A scale other than 1 lets the reset at the end show that it restores the value found and not
    // a fixed default.
    p.pipeline.SetRenderScale(0.8f);
    Engine::GraphicsSettings::SetDefaultRenderPipeline(&p.Pipeline({}));
    Engine::Scene& scene = LoadedScene();
    auto* page = Engine::GameObject::Create("QualityPage", &scene)->AddComponent<PerformanceTest::DebugQuality>();
    ASSERT_TRUE(page->initialized());  // no controls: the page still builds
    // The first page is removed so that only the second one, with its controls, acts on the
    // settings.
    Engine::DestroyImmediate(page->gameObject());

    Engine::GameObject* pageObject = Engine::GameObject::Create("QualityPage", &scene);
    // As on the camera page, the controls must be assigned before the first activation builds the
    // page.
    pageObject->SetActive(false);
    page = pageObject->AddComponent<PerformanceTest::DebugQuality>();
    page->label = Engine::GameObject::Create("Label", &scene)->AddComponent<Engine::Text>();
    page->dropdownTargetFramerate = Engine::GameObject::Create("Fps", &scene)->AddComponent<Engine::Dropdown>();
    page->dropdownVSync = Engine::GameObject::Create("VSync", &scene)->AddComponent<Engine::Dropdown>();
    page->sliderRenderScale = Engine::GameObject::Create("Scale", &scene)->AddComponent<Engine::Slider>();
    auto* reset = Engine::GameObject::Create("Reset", &scene)->AddComponent<Engine::Button>();
    page->resetButton = reset;
    pageObject->SetActive(true);
    ASSERT_TRUE(page->initialized());
    EXPECT_EQ(page->dropdownTargetFramerate->options()[0].text, "-1");
    EXPECT_EQ(page->dropdownTargetFramerate->options()[4].text, "300");
    EXPECT_EQ(page->dropdownVSync->options().size(), 5u);
    EXPECT_FLOAT_EQ(page->sliderRenderScale->minValue(), 0.1f);
    EXPECT_FLOAT_EQ(page->sliderRenderScale->maxValue(), 2.0f);
    // The slider starts from the pipeline's own scale, and building the page must not alter that.
    EXPECT_FLOAT_EQ(page->sliderRenderScale->value(), 0.8f);

    page->dropdownVSync->SetValue(2);
    // The option index is not the rate: entry 3 stands for 60. For VSync the chosen index 2 gives
    // a count of 2.
    page->dropdownTargetFramerate->SetValue(3);
    EXPECT_EQ(Engine::QualitySettings::vSyncCount(), 2);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    page->sliderRenderScale->SetValue(1.5f);
    // The slider acts on the pipeline at once, without a frame step, and the label is rewritten in
    // the same call.
    EXPECT_FLOAT_EQ(p.pipeline.renderScale(), 1.5f);
    EXPECT_EQ(page->label->text(), "VSync : 2 \n TargetFPS : 60 \n RenderScale : 1.5");
    Engine::BaseEventData submit;
    reset->OnSubmit(submit);  // back to the scale found at first, not 1
    EXPECT_FLOAT_EQ(p.pipeline.renderScale(), 0.8f);
    EXPECT_FLOAT_EQ(page->sliderRenderScale->value(), 0.8f);
    // Reset covers the render scale only; VSync and the target rate keep the values chosen above.
    EXPECT_EQ(page->label->text(), "VSync : 2 \n TargetFPS : 60 \n RenderScale : 0.8");
}

}  // namespace
}  // namespace Kestrune::Tests

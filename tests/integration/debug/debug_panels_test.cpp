#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/graphics_settings.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/debug/debug_display.h"
#include "kestrune/integration/debug/debug_main.h"
#include "kestrune/integration/debug/debug_renderer_feature.h"
#include "kestrune/integration/debug/fps_counter.h"
#include "kestrune/integration/debug/register_types.h"
#include "tests/rendering/settings/pipeline_fixture.h"

namespace Kestrune::Tests {
namespace {

using FPS::FPSCounter;
using WBN::Debug::DebugDisplay;

TEST(FPSCounterTest, AveragesTruncatedRates) {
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
    counter.Sample(0.0);
    EXPECT_EQ(counter.AverageFPS, 50);
}

TEST(FPSCounterTest, FPSStringClamps) {
    struct Case { int fps; const char* text; } cases[] = {{-5, "00"}, {0, "00"}, {7, "07"}, {42, "42"}, {99, "99"}, {300, "99"}};
    for (auto c : cases) EXPECT_EQ(FPSCounter::GetFPSString(c.fps), c.text) << c.fps;
}

TEST(DebugDisplayTest, RoleCounterText) {
    struct Case { int limit; const char* color; } cases[] = {{5, "#FF0000"}, {6, "#00FF00"}, {0, "#FF0000"}};
    for (auto c : cases) {
        const std::string expected = std::string("NPC: <color=") + c.color + ">3</color>, 機關: <color=" + c.color +
                                     ">2</color>, 採集物: <color=" + c.color + ">1</color> \n    限制: " +
                                     std::to_string(c.limit) + "\n    總數: 19";
        EXPECT_EQ(DebugDisplay::RoleCounterText(3, 10, 2, 5, 1, 4, c.limit), expected) << c.limit;
    }
}

TEST(DebugDisplayTest, MebibytesAreTruncated) {
    struct Case { long long bytes; const char* text; } cases[] = {{0, "0"}, {1048575, "0"}, {1048576, "1"}, {5LL * 1048576 + 7, "5"}};
    for (auto c : cases) EXPECT_EQ(DebugDisplay::MebibyteText(c.bytes), c.text) << c.bytes;
}

TEST(SceneNPCLimitSettingTest, FirstEntryOfTheSceneElseZero) {
    WBN::Debug::SceneNPCLimitSetting setting;
    setting.sceneNPCLimitDatas = {{101, 5}, {102, 8}, {101, 9}};
    EXPECT_EQ(setting.GetSceneLimit(101), 5);
    EXPECT_EQ(setting.GetSceneLimit(102), 8);
    EXPECT_EQ(setting.GetSceneLimit(7), 0);
}

class DebugPagesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCoreDebugTypes(Engine::TypeRegistry::Instance()); }
    void TearDown() override { Engine::GraphicsSettings::Reset(); }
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
    EXPECT_EQ(DebugDisplay::Instace(), display);
    display->UpdateRoleCounterText(3, 10, 2, 5, 1, 4, 101);
    EXPECT_EQ(label->text(), DebugDisplay::RoleCounterText(3, 10, 2, 5, 1, 4, 6));
    display->setting = nullptr;
    display->UpdateRoleCounterText(3, 10, 2, 5, 1, 4, 101);
    EXPECT_EQ(label->text(), DebugDisplay::RoleCounterText(3, 10, 2, 5, 1, 4, 0));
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
    EXPECT_EQ(fps->text(), counter->GetFPSString());
    EXPECT_GT(std::stoll(used->text()), 0);
    EXPECT_GE(std::stoll(reserved->text()), std::stoll(used->text()));
}

TEST_F(DebugPagesTest, RendererFeaturePageSwitchesBloomRendererFeatures) {
    PipelineFixture p;
    auto* sspr = p.Feature("SSPR");
    auto* fog = p.Feature("Fog", false);
    auto* elsewhere = p.Feature("Other");
    Engine::GraphicsSettings::SetDefaultRenderPipeline(
        &p.Pipeline({p.Data("DefaultRenderer", {elsewhere}), p.Data("BloomRenderer", {sspr, fog})}));
    LoadedScene();
    auto* page = Engine::GameObject::Create("Page")->AddComponent<PerformanceTest::DebugRendererFeature>();
    ASSERT_TRUE(page->initialized());
    EXPECT_EQ(page->featureNames(), (std::vector<std::string>{"SSPR", "Fog"}));
    EXPECT_EQ(page->actives(), (std::vector<bool>{true, false}));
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
    for (auto* page : pages) main->features.emplace_back(page);
    main->dropdownFeature = dropdown;
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);

    ASSERT_EQ(dropdown->options().size(), 3u);
    EXPECT_EQ(dropdown->options()[0].text, "------");
    EXPECT_EQ(dropdown->options()[2].text, "Quality");
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_FALSE(pages[1]->activeSelf());
    dropdown->SetValue(2);
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_TRUE(pages[1]->activeSelf());
    dropdown->SetValue(1);
    EXPECT_TRUE(pages[0]->activeSelf());
    EXPECT_FALSE(pages[1]->activeSelf());
    dropdown->SetValue(0);
    EXPECT_FALSE(pages[0]->activeSelf());
    main->UIButton_SwitchFeatureDropDownVisibility();
    EXPECT_FALSE(dropdown->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Kestrune::Tests

/*
 * Checks how renderer features are looked up by name and switched, first within one renderer and
 * then across a whole pipeline. Tests assemble their features with PipelineFixture and hand them
 * to a RendererFeatureControl, or make the pipeline current and let SettingSystem's Init build a
 * manager over it. The pipeline has to be set before Init, because that call reads it. On both
 * levels the first entry of a name wins and unknown names change nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/graphics_settings.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/settings/register_types.h"
#include "kestrune/rendering/settings/renderer_feature_control.h"
#include "kestrune/rendering/settings/renderer_feature_manager.h"
#include "kestrune/rendering/settings/setting_system.h"
#include "tests/rendering/settings/pipeline_fixture.h"

namespace Kestrune::Tests {
namespace {

using Strings = std::vector<std::string>;

TEST(RendererFeatureControlTest, IndexesFirstOfEachNameInOrder) {
    PipelineFixture p;
    auto* first = p.Feature("SSPR");
    auto* duplicate = p.Feature("SSPR");
    auto* bloom = p.Feature("Bloom", false);
    // The list mixes a null entry, an inactive feature and a repeated name. The null is skipped,
    // "Bloom" is indexed although it is off, and the second "SSPR" adds no further name.
    auto* data = p.Data("BloomRenderer", {first, nullptr, bloom, duplicate});
    RendererFeatureControl control(data);
    EXPECT_EQ(control.GetFeatureNames(), (Strings{"SSPR", "Bloom"}));
    EXPECT_TRUE(control.HasFeature("SSPR"));
    EXPECT_FALSE(control.HasFeature("Fog"));
    control.SetFeatureActive("SSPR", false);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(duplicate->isActive());  // only the first of a name is reachable
    // The out parameter is also written on a miss: it holds `bloom` after the first call and must
    // be null after the failed one.
    Engine::ScriptableRendererFeature* found = nullptr;
    EXPECT_TRUE(control.TryGetRendererFeature("Bloom", found));
    EXPECT_EQ(found, bloom);
    EXPECT_FALSE(control.TryGetRendererFeature("Fog", found));
    EXPECT_EQ(found, nullptr);
}

TEST(RendererFeatureControlTest, FlipReturnsTheNewState) {
    PipelineFixture p;
    auto* sspr = p.Feature("SSPR");
    RendererFeatureControl control(p.Data("BloomRenderer", {sspr}));
    // Without a second argument the call toggles. "SSPR" starts active, so it returns false and
    // then true; the unknown name returns false and leaves "SSPR" active.
    struct Step { const char* name; bool result, active; } steps[] = {
        {"SSPR", false, false}, {"SSPR", true, true}, {"Unknown", false, true}};
    for (auto s : steps) {
        EXPECT_EQ(control.SetFeatureActive(s.name), s.result) << s.name;
        EXPECT_EQ(control.IsFeatureActive("SSPR"), s.active) << s.name;
    }
    control.SetFeatureActive("Unknown", true);  // changes nothing
    EXPECT_FALSE(control.IsFeatureActive("Unknown"));
}

TEST(RendererFeatureControlTest, DestroyedFeatureAndNullDataReadAsNone) {
    PipelineFixture p;
    // Owned outside the fixture so that it can be destroyed while the renderer data and the
    // control still refer to it.
    auto owned = std::make_unique<Engine::ScriptableRendererFeature>();
    owned->SetName("Fog");
    RendererFeatureControl control(p.Data("R", {owned.get()}));
    owned.reset();
    EXPECT_FALSE(control.HasFeature("Fog"));
    EXPECT_FALSE(control.SetFeatureActive("Fog"));
    EXPECT_TRUE(RendererFeatureControl(nullptr).GetFeatureNames().empty());
}

class SettingSystemTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterRenderingSettingsTypes(Engine::TypeRegistry::Instance()); }
    // Clears the static settings between tests; the check for a null manager before Init depends
    // on it.
    void TearDown() override {
        Engine::GraphicsSettings::Reset();
        SettingSystem::Reset();
    }
    Engine::Runtime runtime;
};

TEST_F(SettingSystemTest, InitIndexesTheCurrentPipelineFirstRendererOfANameWins) {
    PipelineFixture p;
    auto* sspr = p.Feature("SSPR");
    auto* other = p.Feature("SSPR");
    // Four entries lead to two renderers: the null is skipped and the second "BloomRenderer" is
    // hidden by the first, so its feature stays active throughout.
    auto& pipeline = p.Pipeline({p.Data("BloomRenderer", {sspr}), nullptr, p.Data("DefaultRenderer", {}),
                                 p.Data("BloomRenderer", {other})});
    Engine::GraphicsSettings::SetDefaultRenderPipeline(&pipeline);
    EXPECT_EQ(SettingSystem::rendererFeatureManager(), nullptr);
    SettingSystem::Instance()->Init();
    RendererFeatureManager* manager = SettingSystem::rendererFeatureManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->currentPipelineAsset(), &pipeline);
    EXPECT_EQ(manager->RendererDictionary().size(), 2u);
    EXPECT_EQ(manager->GetFeature("BloomRenderer", "SSPR"), sspr);
    EXPECT_EQ(manager->GetFeature("BloomRenderer", "Fog"), nullptr);
    EXPECT_EQ(manager->GetFeature("Missing", "SSPR"), nullptr);
    manager->SetFeatureActive("BloomRenderer", "SSPR", false);
    EXPECT_FALSE(sspr->isActive());
    manager->SetFeatureActive("Missing", "SSPR", true);
    EXPECT_FALSE(sspr->isActive());
    EXPECT_TRUE(other->isActive());
    EXPECT_EQ(manager->GetRendererFeatureController("Missing"), nullptr);
}

TEST_F(SettingSystemTest, InitWithoutPipelineHoldsNoRendererAndReplacesTheEarlierManager) {
    // Init still creates a manager when no pipeline is set; it has a null asset and an empty
    // dictionary.
    SettingSystem::Instance()->Init();
    RendererFeatureManager* first = SettingSystem::rendererFeatureManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentPipelineAsset(), nullptr);
    EXPECT_TRUE(first->RendererDictionary().empty());

    PipelineFixture p;
    Engine::GraphicsSettings::SetDefaultRenderPipeline(&p.Pipeline({p.Data("BloomRenderer", {})}));
    SettingSystem::Instance()->Init();
    // The manager is fetched again because the second Init replaced the one held in `first`.
    EXPECT_EQ(SettingSystem::rendererFeatureManager()->RendererDictionary().size(), 1u);
}

}  // namespace
}  // namespace Kestrune::Tests

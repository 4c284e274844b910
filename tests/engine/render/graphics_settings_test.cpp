/*
 * Checks which render pipeline is in force, how render settings are bounded and how material
 * values are stored. The pipeline lookup combines a default asset with the current quality level's
 * asset, both kept in static state, so the fixture resets that state after each of its tests. The
 * asset, material and property block tests work on local objects and use plain tests without the
 * fixture.
 */
#include <cmath>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/render/graphics_settings.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"

namespace Engine {
namespace {

class GraphicsSettingsTest : public ::testing::Test {
protected:
    // TearDown runs before the asset members are destroyed, so the static settings are reset while
    // both assets still exist.
    void TearDown() override { GraphicsSettings::Reset(); }
    RenderPipelineAsset levelAsset;
    RenderPipelineAsset defaultAsset;
};

TEST_F(GraphicsSettingsTest, CurrentPipelineIsTheLevelsElseTheDefault) {
    EXPECT_EQ(GraphicsSettings::currentRenderPipeline(), nullptr);
    GraphicsSettings::SetDefaultRenderPipeline(&defaultAsset);
    EXPECT_EQ(GraphicsSettings::currentRenderPipeline(), &defaultAsset);
    QualitySettings::SetLevels({{"Low", nullptr}, {"High", Ref<RenderPipelineAsset>(&levelAsset)}});
    // Installing the levels leaves level 0 current, and its null asset falls through to the
    // default.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(GraphicsSettings::currentRenderPipeline(), &defaultAsset);
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(GraphicsSettings::currentRenderPipeline(), &levelAsset);
    // With two levels the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(QualitySettings::SetQualityLevel(2), std::out_of_range);
    EXPECT_THROW(QualitySettings::SetQualityLevel(-1), std::out_of_range);
}

TEST_F(GraphicsSettingsTest, DestroyedAssetReadsAsNone) {
    auto asset = std::make_unique<RenderPipelineAsset>();
    GraphicsSettings::SetDefaultRenderPipeline(asset.get());
    asset.reset();
    // The setting was given a raw pointer, so it has to notice the destruction itself instead of
    // returning a dangling address.
    EXPECT_EQ(GraphicsSettings::currentRenderPipeline(), nullptr);
}

TEST_F(GraphicsSettingsTest, VSyncCountIsClamped) {
    struct Case { int in, out; } cases[] = {{-1, 0}, {0, 0}, {3, 3}, {4, 4}, {9, 4}};
    for (auto c : cases) {
        QualitySettings::SetVSyncCount(c.in);
        EXPECT_EQ(QualitySettings::vSyncCount(), c.out) << c.in;
    }
}

TEST(RenderPipelineAssetTest, RenderScaleAndCascadesAreBounded) {
    RenderPipelineAsset asset;
    // NaN fails every ordered comparison, so where it ends up depends on how the bounds are
    // tested; here it must give the upper bound, 2.
    struct Case { float in, out; } scales[] = {{0.75f, 0.75f}, {0.01f, 0.1f}, {5.0f, 2.0f}, {std::nanf(""), 2.0f}};
    for (auto c : scales) {
        asset.SetRenderScale(c.in);
        EXPECT_EQ(asset.renderScale(), c.out) << c.in;
    }
    asset.SetShadowCascadeCount(0);
    EXPECT_EQ(asset.shadowCascadeCount(), 1);
    asset.SetShadowCascadeCount(7);
    EXPECT_EQ(asset.shadowCascadeCount(), 4);
}

TEST(MaterialTest, CopyTakesPropertiesAndKeywordsAndIsIndependent) {
    Material original("Bloom", 3);
    original.SetFloat("_BloomAmount", 0.5f);
    original.SetVector("_Offset", Vector4(1, 2, 3, 4));
    original.EnableKeyword("_FAST");
    auto copy = original.MakeCopy();
    EXPECT_EQ(copy->passCount(), 3);
    EXPECT_EQ(copy->GetFloat("_BloomAmount"), 0.5f);
    EXPECT_TRUE(copy->IsKeywordEnabled("_FAST"));
    copy->SetFloat("_BloomAmount", 2.0f);
    copy->DisableKeyword("_FAST");
    EXPECT_EQ(original.GetFloat("_BloomAmount"), 0.5f);
    EXPECT_TRUE(original.IsKeywordEnabled("_FAST"));
    EXPECT_FALSE(original.GetFloat("_Offset"));  // a vector, not a float
    // A pass count below one is raised, so a material has at least one pass.
    EXPECT_EQ(Material("X", 0).passCount(), 1);
}

TEST(MaterialPropertyBlockTest, NamesAndIdsAddressTheSameValue) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat("_Intensity", 0.25f);
    EXPECT_EQ(block.GetFloat(ShaderProperty::PropertyToID("_Intensity")), 0.25f);
    EXPECT_EQ(ShaderProperty::NameOf(ShaderProperty::PropertyToID("_Intensity")), "_Intensity");
    // The id holds a float, so asking for a texture under it gives null and not a reinterpreted
    // value.
    EXPECT_EQ(block.GetTexture(ShaderProperty::PropertyToID("_Intensity")), nullptr);
}

}  // namespace
}  // namespace Engine

// The graphics setters as scripts call them, through the application's registration and VM.
#include "engine/render/graphics_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.h"
#include "kestrune/rendering/features/mobile_sspr.h"
#include "kestrune/rendering/settings/setting_system.h"
#include "kestrune/rendering/settings/urp_pipeline_configuring.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::Tests {
namespace {

// Gives the scripts one quality level whose pipeline asset has a single renderer, "BloomRenderer",
// with a planar reflection feature and a plain one. Tests call the setters through the VM and then
// read these members directly to see what arrived.
class GraphicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sspr.SetName("SSPR");
        fog.SetName("Fog");
        bloom.SetName("BloomRenderer");
        // The references point at fixture members, so the renderer list owns nothing and a test
        // can rename or inspect the features in place.
        bloom.rendererFeatures = {Engine::Ref<Engine::ScriptableRendererFeature>(&sspr),
                                  Engine::Ref<Engine::ScriptableRendererFeature>(&fog)};
        pipeline.rendererDataList.emplace_back(&bloom);
        Engine::QualitySettings::SetLevels({{"Low", &pipeline}});
    }
    // The settings are static and outlive a test. TearDown runs before the fixture's members are
    // destroyed, so both resets happen while the asset and features still exist.
    void TearDown() override {
        Engine::GraphicsSettings::Reset();
        SettingSystem::Reset();
    }
    // Returns an empty string when the script ran without an error, otherwise text that contains
    // the error message.
    std::string Lua(const std::string& code) { return app.Lua(code); }
    // Render scale, cascade count and feature switches are ignored until this has run. The shadow
    // switch, shadow resolution and target frame rate work without it.
    void Init() { ASSERT_EQ(Lua("SettingSystem.Instance:Init()"), ""); }

    Testing::AppVM app;
    MobileSSPRRendererFeature sspr;
    Engine::ScriptableRendererFeature fog;
    Engine::ScriptableRendererData bloom;
    Engine::RenderPipelineAsset pipeline;
};

TEST_F(GraphicsSettingsTest, RenderScaleIgnoresZeroAndNegativeAndRefusesNaN) {
    Lua("SettingSystem.SetRenderScale(0.5)");
    EXPECT_FLOAT_EQ(pipeline.renderScale(), 1.0f);  // before Init: nothing
    Init();
    // The steps build on each other: 0.75 is set first and has to survive 0, -1 and NaN, which 0/0
    // yields in Lua. Zero and negative values are dropped silently, while NaN raises a script
    // error.
    struct Step {
        const char* call;
        float scale;
        const char* error;
    } steps[] = {
        {"SettingSystem.SetRenderScale(0.75)", 0.75f, nullptr},
        {"SettingSystem.SetRenderScale(0)", 0.75f, nullptr},
        {"SettingSystem.SetRenderScale(-1)", 0.75f, nullptr},
        {"SettingSystem.SetRenderScale(0/0)", 0.75f, "SetRenderScale: the scale is not a number"},
        {"SettingSystem.SetRenderScale(1.5)", 1.5f, nullptr},
    };
    for (const Step& s : steps) {
        const std::string result = Lua(s.call);
        // Only part of the text is compared, since the VM may put more around the message. A null
        // error means that the call must succeed with an empty result.
        if (s.error)
            EXPECT_NE(result.find(s.error), std::string::npos) << s.call << ": " << result;
        else
            EXPECT_EQ(result, "") << s.call;
        EXPECT_FLOAT_EQ(pipeline.renderScale(), s.scale) << s.call;
    }
}

TEST_F(GraphicsSettingsTest, ShadowsReachThePipelineAssetAndTheQualityLevel) {
    Lua("SettingSystem.SetShadowEnable(false)");
    EXPECT_FALSE(pipeline.mainLightShadowsSupported);
    EXPECT_FALSE(Engine::QualitySettings::shadows());
    Lua("SettingSystem.SetShadowEnable(true)");
    EXPECT_TRUE(pipeline.mainLightShadowsSupported);
    EXPECT_TRUE(Engine::QualitySettings::shadows());

    // Each accepted size must reach both the asset and the quality settings. The loop ends on
    // 8192, the value that the refused sizes below have to leave in place.
    for (int texels : {256, 512, 1024, 2048, 4096, 8192}) {
        EXPECT_EQ(Lua("SettingSystem.SetShadowResolution(" + std::to_string(texels) + ")"), "");
        EXPECT_EQ(pipeline.mainLightShadowmapResolution, texels);
        EXPECT_EQ(Engine::QualitySettings::shadowResolution(), texels);
    }
    // Covers a value between two accepted sizes, zero, a negative size and the next power of two
    // above the largest.
    for (const char* bad : {"300", "0", "-2048", "16384"}) {
        const std::string result = Lua(std::string("SettingSystem.SetShadowResolution(") + bad + ")");
        EXPECT_NE(result.find("is not a shadow resolution (256, 512, 1024, 2048, 4096 or 8192)"),
                  std::string::npos)
            << bad << ": " << result;
        EXPECT_EQ(pipeline.mainLightShadowmapResolution, 8192) << bad;
    }
}

TEST_F(GraphicsSettingsTest, CascadeCountNeedsInitAndOneToFour) {
    Lua("SettingSystem.SetShadowCascadeCount(3)");
    // The asset still has its initial count of 1, because the call came before Init.
    EXPECT_EQ(pipeline.shadowCascadeCount(), 1);
    Init();
    for (int count : {1, 2, 3, 4}) {
        EXPECT_EQ(Lua("SettingSystem.SetShadowCascadeCount(" + std::to_string(count) + ")"), "");
        EXPECT_EQ(pipeline.shadowCascadeCount(), count);
        EXPECT_EQ(Engine::QualitySettings::shadowCascades(), count);
    }
    for (const char* bad : {"0", "5", "-1"}) {
        const std::string result = Lua(std::string("SettingSystem.SetShadowCascadeCount(") + bad + ")");
        EXPECT_NE(result.find("is not a cascade count (1 to 4)"), std::string::npos) << result;
        // The loop above ended on 4, so a refused count must leave 4.
        EXPECT_EQ(pipeline.shadowCascadeCount(), 4);
    }
}

TEST_F(GraphicsSettingsTest, FrameRateAndFeatureSwitches) {
    Lua("SettingSystem.SetTargetFrameRate(45)");
    EXPECT_EQ(Engine::Application::targetFrameRate(), 45);
    Lua("SettingSystem.SetFeatureActive('BloomRenderer', 'SSPR', false)");
    EXPECT_TRUE(sspr.isActive());  // before Init: nothing
    Init();
    Lua("SettingSystem.SetFeatureActive('BloomRenderer', 'SSPR', false)");
    EXPECT_FALSE(sspr.isActive());
    // This pipeline has no renderer of that name. The feature of the same name in "BloomRenderer"
    // must not be switched on in its place.
    Lua("SettingSystem.SetFeatureActive('DefaultRenderer', 'SSPR', true)");
    Lua("SettingSystem.SetFeatureActive('BloomRenderer', 'Missing', true)");
    EXPECT_FALSE(sspr.isActive());
    EXPECT_TRUE(fog.isActive());
}

TEST_F(GraphicsSettingsTest, ReflectionHeightIsFoundOnceAndChecked) {
    Init();
    EXPECT_EQ(Lua("SettingSystem.SetSSPRRTHeight(256)"), "");
    EXPECT_EQ(sspr.Settings.RT_height, 256);
    // The feature found by the first call is kept in static state and returned here.
    EXPECT_EQ(SettingSystem::sspr(), &sspr);
    bloom.rendererFeatures.clear();  // the kept feature is used without looking again
    EXPECT_EQ(Lua("SettingSystem.SetSSPRRTHeight(512)"), "");
    EXPECT_EQ(sspr.Settings.RT_height, 512);
    // The smallest accepted height is 8, so 7 is the nearest refused value. After all three
    // refusals the height is still the 512 set before.
    for (const char* bad : {"7", "0", "-256"}) {
        const std::string result = Lua(std::string("SettingSystem.SetSSPRRTHeight(") + bad + ")");
        EXPECT_NE(result.find("is below the smallest reflection height (8)"), std::string::npos) << result;
    }
    EXPECT_EQ(sspr.Settings.RT_height, 512);
}

TEST_F(GraphicsSettingsTest, ReflectionHeightWithoutAPlanarReflectionFeatureChangesNothing) {
    // The lookup by name now ends at `fog`, which is not a MobileSSPRRendererFeature, so no
    // reflection feature is kept. The real one goes by another name and is not found by its type.
    sspr.SetName("NotSSPR");
    fog.SetName("SSPR");  // a feature of that name that is not a planar reflection
    Init();
    EXPECT_EQ(Lua("SettingSystem.SetSSPRRTHeight(256)"), "");
    EXPECT_EQ(SettingSystem::sspr(), nullptr);
    // 512 is the field's initial value here; the 256 from the script went nowhere.
    EXPECT_EQ(sspr.Settings.RT_height, 512);
    Engine::QualitySettings::SetLevels({});
    Init();  // no pipeline asset at all
    EXPECT_EQ(Lua("SettingSystem.SetSSPRRTHeight(256)"), "");
    EXPECT_EQ(Lua("SettingSystem.SetShadowCascadeCount(2)"), "");
    EXPECT_EQ(Lua("SettingSystem.SetRenderScale(0.5)"), "");
    EXPECT_EQ(Lua("SettingSystem.SetShadowEnable(false)"), "");
}

// Neither Init nor a tree list is set up, and both calls must still return without a script error.
TEST_F(GraphicsSettingsTest, TreeShadowsWithoutATreeListDoNothing) {
    EXPECT_EQ(Lua("SettingSystem.Instance:SetTreeShadowEnable(false)"), "");
    EXPECT_EQ(Lua("SettingSystem.Instance:SetTreeShadowEnable(true)"), "");
}

TEST_F(GraphicsSettingsTest, PipelineConfiguringReadsAndWritesTheCurrentAsset) {
    // These static calls work on the current pipeline asset directly and need no Init.
    URPPipelineConfiguring::SetMainLightShadowResolution(2048);
    EXPECT_EQ(URPPipelineConfiguring::MainLightShadowResolution(), 2048);
    URPPipelineConfiguring::SetAdditionalLightShadowResolution(1024);
    URPPipelineConfiguring::SetMainLightCastShadows(false);
    URPPipelineConfiguring::SetAdditionalLightCastShadows(true);
    URPPipelineConfiguring::SetCascade2Split(0.4f);
    URPPipelineConfiguring::SetCascade4Split({0.1f, 0.3f, 0.6f});
    URPPipelineConfiguring::SetSoftShadowsEnabled(true);
    EXPECT_EQ(pipeline.additionalLightsShadowmapResolution, 1024);
    EXPECT_FALSE(URPPipelineConfiguring::MainLightCastShadows());
    EXPECT_TRUE(URPPipelineConfiguring::AdditionalLightCastShadows());
    EXPECT_FLOAT_EQ(URPPipelineConfiguring::Cascade2Split(), 0.4f);
    EXPECT_EQ(URPPipelineConfiguring::Cascade4Split(), Engine::Vector3(0.1f, 0.3f, 0.6f));
    EXPECT_TRUE(URPPipelineConfiguring::SoftShadowsEnabled());
    // Sizes outside the accepted list throw in C++.
    EXPECT_THROW(URPPipelineConfiguring::SetMainLightShadowResolution(1000), std::invalid_argument);
    EXPECT_THROW(URPPipelineConfiguring::SetAdditionalLightShadowResolution(100), std::invalid_argument);

    Engine::RenderPipelineAsset other;  // another asset made current: calls follow it
    Engine::QualitySettings::SetLevels({{"High", &other}});
    EXPECT_EQ(URPPipelineConfiguring::MainLightShadowResolution(), 2048);
    // This read shows the switch of assets: shadows were turned off on `pipeline`, while `other`
    // still has its default of true. The resolution is 2048 on both.
    EXPECT_TRUE(URPPipelineConfiguring::MainLightCastShadows());
    Engine::QualitySettings::SetLevels({});
    URPPipelineConfiguring::SetSoftShadowsEnabled(false);  // no asset: nothing, defaults read
    EXPECT_FALSE(URPPipelineConfiguring::SoftShadowsEnabled());
    // The earlier asset keeps soft shadows on, as the setter no longer reaches it once the levels
    // are empty.
    EXPECT_TRUE(pipeline.softShadowsSupported);
}

}  // namespace
}  // namespace Kestrune::Tests

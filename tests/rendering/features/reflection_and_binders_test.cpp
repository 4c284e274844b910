// The planar reflection feature, the camera binders and the time gate.
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/render/compute_shader.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/binders/camera_binders.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/mobile_sspr.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "tests/rendering/features/render_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::RenderTexture;
using Engine::Shader;

// Drives whole frames through a headless runtime and checks what they leave behind: command log
// lines, compute shader values, keywords, warnings and component fields. A reflection test adds
// its feature, edits the settings and calls Frame(), after which the pass exists and the log holds
// that frame's commands only. The binder tests depend on order instead: a binder on an active
// object binds inside AddComponent, so renderer, features and materials must be in place before it
// is added. The time gate tests likewise switch a component off and on to make it take up a
// reference assigned after it was added.
class ReflectionTest : public RenderFixture {
protected:
    ReflectionTest() : RenderFixture(1920, 1080) { runtime.application().isPlaying = true; }

    // The compute shader has to be assigned before the first Frame(), because without one the
    // feature makes no pass and only warns.
    MobileSSPRRendererFeature* Sspr() {
        auto* sspr = AddFeature<MobileSSPRRendererFeature>("SSPR");
        sspr->Settings.SSPR_computeShader = &compute;
        return sspr;
    }
    MobileSSPRHeightFixerData* Data(const std::string& name) {
        // Each entry is a separate heap object, so the raw pointers handed to earlier callers stay
        // valid when the vector grows.
        auto& d = fixers.emplace_back(std::make_unique<MobileSSPRHeightFixerData>());
        d->SetName(name);
        return d.get();
    }

    // The kernels are looked up by these names, and the same names appear after the dot in the
    // DispatchCompute log lines.
    Engine::ComputeShader compute{{"MobilePathSinglePassColorRTDirectResolve", "NonMobilePathClear",
                                   "NonMobilePathRenderHashRT", "NonMobilePathResolveColorRT", "FillHoles"}};
    std::vector<std::unique_ptr<MobileSSPRHeightFixerData>> fixers;
};

TEST_F(ReflectionTest, TextureSizesAndThreadGroups) {
    // The name is what the log prints before the kernel, as in "SSPR_CS.FillHoles".
    compute.SetName("SSPR_CS");
    MakeCamera("Main Camera");
    auto* sspr = Sspr();
    Frame();
    ASSERT_NE(sspr->pass(), nullptr);
    // Width follows the screen's aspect and is rounded up to a multiple of 8: 512 * 1920 / 1080 =
    // 910.2, which becomes 912.
    EXPECT_EQ(sspr->pass()->GetRTWidth(), 912);
    EXPECT_EQ(sspr->pass()->GetRTHeight(), 512);
    EXPECT_EQ(Log("GetTemporaryRT"),
              (std::vector<std::string>{"SSPR: GetTemporaryRT _MobileSSPR_ColorRT 912x512",
                                        "SSPR: GetTemporaryRT _MobileSSPR_PosWSyRT 912x512"}));
    // The first kernel gets one group per 8x8 pixels, 912 / 8 = 114 by 512 / 8 = 64. FillHoles
    // gets half as many each way, 57 by 32, so one of its groups spans 16x16 pixels.
    EXPECT_EQ(Log("DispatchCompute"),
              (std::vector<std::string>{
                  "SSPR: DispatchCompute SSPR_CS.MobilePathSinglePassColorRTDirectResolve (114, 64, 1)",
                  "SSPR: DispatchCompute SSPR_CS.FillHoles (57, 32, 1)"}));
    EXPECT_TRUE(Shader::IsKeywordEnabled("_MobileSSPR"));
    EXPECT_EQ(*compute.GetVector("_RTSize"), Engine::Vector4(912, 512, 0, 0));
    EXPECT_FLOAT_EQ(*compute.GetFloat("_HorizontalPlaneHeightWS"), 0.01f);
    EXPECT_TRUE(compute.GetMatrix("_VPMatrix").has_value());
    // The size is worked out from the settings on each call, so no rebuild is needed here: 500 / 8
    // = 62.5 rounds up to 63 groups, and 63 * 8 = 504.
    sspr->Settings.RT_height = 500;
    EXPECT_EQ(sspr->pass()->GetRTHeight(), 504);
}

TEST_F(ReflectionTest, TheReflectionIsHalfFloatOnlyForAnHdrCamera) {
    Engine::Camera* camera = MakeCamera("Main Camera");
    Sspr();
    Frame();
    EXPECT_EQ(pipeline.log().entries().size() > 0, true);
    // Returns the format of the first matching allocation. Depth stands for "not found": neither
    // expectation below asks for it, so a frame that never allocates the colour target fails the
    // test.
    auto formatOf = [&] {
        for (const auto& e : pipeline.log().entries())
            if (e.command.type == Engine::CommandType::GetTemporaryRT &&
                e.command.id == Shader::PropertyToID("_MobileSSPR_ColorRT"))
                return e.command.descriptor.colorFormat;
        return Engine::RenderTextureFormat::Depth;
    };
    EXPECT_EQ(formatOf(), Engine::RenderTextureFormat::ARGB32);
    // The format is chosen anew each frame, with no rebuild. The lookup takes the first match, so
    // this check also relies on the log having dropped the ARGB32 entry of the frame before.
    camera->allowHDR = true;
    Frame();
    EXPECT_EQ(formatOf(), Engine::RenderTextureFormat::ARGBHalf);
}

TEST_F(ReflectionTest, PathRuleChoosesTheKernels) {
    struct Case {
        // With the safe guard on, the single pass is expected whatever the flicker flag says. With
        // it off, the flag decides alone: removing flicker needs the three kernel path, and
        // leaving it allows the single pass.
        bool safeGuard, removeFlicker, single;
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, true}};
    MakeCamera("Main Camera");
    auto* sspr = Sspr();
    // Hole filling would add a FillHoles dispatch to either path and break the exact kernel lists
    // below.
    sspr->Settings.ApplyFillHoleFix = false;
    for (const Case& c : cases) {
        sspr->Settings.EnablePerPlatformAutoSafeGuard = c.safeGuard;
        sspr->Settings.ShouldRemoveFlickerFinalControl = c.removeFlicker;
        EXPECT_EQ(sspr->ShouldUseSinglePassUnsafeAllowFlickeringDirectResolve(), c.single);
        sspr->Rebuild();
        Frame();
        std::vector<std::string> kernels;
        // Cuts out the text between the first dot and the next space, so a line ending in
        // ".NonMobilePathClear (114, 64, 1)" gives "NonMobilePathClear". A dot in the feature's or
        // shader's name would break this.
        for (const auto& l : Log("DispatchCompute"))
            kernels.push_back(l.substr(l.find('.') + 1, l.find(' ', l.find('.')) - l.find('.') - 1));
        if (c.single)
            EXPECT_EQ(kernels, (std::vector<std::string>{"MobilePathSinglePassColorRTDirectResolve"}));
        else
            EXPECT_EQ(kernels, (std::vector<std::string>{"NonMobilePathClear", "NonMobilePathRenderHashRT",
                                                         "NonMobilePathResolveColorRT"}));
    }
}

TEST_F(ReflectionTest, SwitchedOffTheKeywordIsDisabledEveryFrameAndNothingIsBound) {
    MakeCamera("Main Camera");
    auto* sspr = Sspr();
    sspr->Settings.ShouldRenderSSPR = false;
    // Turned on by hand so that the check below can tell a keyword that was disabled from one that
    // was never enabled.
    Shader::EnableKeyword("_MobileSSPR");
    Frame();
    Frame();
    EXPECT_FALSE(Shader::IsKeywordEnabled("_MobileSSPR"));
    // Two frames ran but one line is expected, because the log covers the latest frame. That line
    // therefore shows the second frame disabling the keyword again although it was already off.
    EXPECT_EQ(Log("DisableShaderKeyword"),
              (std::vector<std::string>{"SSPR: DisableShaderKeyword _MobileSSPR"}));
    EXPECT_TRUE(Log("SetGlobalTexture").empty());
}

TEST_F(ReflectionTest, HeightDataIsSelectedBySceneNameThenDefaultThenFirst) {
    MakeCamera("Main Camera");
    auto* sspr = Sspr();
    MobileSSPRHeightFixerData* other = Data("Other");
    MobileSSPRHeightFixerData* fallback = Data("Default");
    MobileSSPRHeightFixerData* main = Data("Main");
    main->worldSize_Offest_HeightIntensity = {10, 1, 2, 0};
    // The entry for the loaded scene "Main" comes last, behind "Default", so neither list order
    // nor the fallback can give the right answer by luck.
    sspr->Settings.heightFixerData = {other, fallback, main};
    Frame();
    EXPECT_EQ(sspr->Settings.selectedHeightFixerData.Get(), main);
    EXPECT_EQ(*compute.GetVector("_WorldSize_Offest_HeightIntensity"), Engine::Vector4(10, 1, 2, 0));

    // Loading another scene selects again.
    Engine::Scene& town = runtime.scenes().CreateScene("Town", 2);
    // Loading the scene is enough to select again; no frame runs before the check. No entry is
    // called "Town", so "Default" is taken.
    runtime.scenes().AddLoadedScene(town, Engine::LoadSceneMode::Single, true);
    EXPECT_EQ(sspr->Settings.selectedHeightFixerData.Get(), fallback);
    // With neither "Field" nor "Default" in the list, the choice falls to the first entry.
    sspr->Settings.heightFixerData = {other, main};
    Engine::Scene& field = runtime.scenes().CreateScene("Field", 3);
    runtime.scenes().AddLoadedScene(field, Engine::LoadSceneMode::Single, true);
    EXPECT_EQ(sspr->Settings.selectedHeightFixerData.Get(), other);
}

TEST_F(ReflectionTest, AnEmptyListSelectsNothingAndCreatesSubscribeOnce) {
    MakeCamera("Main Camera");
    // Counted before the feature exists, so the later checks hold however many other listeners the
    // runtime has.
    const size_t before = runtime.scenes().sceneLoaded.size();
    auto* sspr = Sspr();
    Frame();
    EXPECT_EQ(sspr->Settings.selectedHeightFixerData.Get(), nullptr);
    // The vector is still sent when nothing is selected, as a default one. Skipping it would leave
    // the optional empty, or keep the values of an earlier selection.
    EXPECT_EQ(*compute.GetVector("_WorldSize_Offest_HeightIntensity"), Engine::Vector4());
    sspr->Rebuild();
    sspr->Rebuild();
    // The first frame and two rebuilds each create the feature, yet only one listener is added, so
    // a scene load is not handled several times.
    EXPECT_EQ(runtime.scenes().sceneLoaded.size(), before + 1);
    sspr->SetActive(false);
    // A create while inactive removes the listener; the check comes only after this rebuild.
    sspr->Rebuild();
    EXPECT_EQ(runtime.scenes().sceneLoaded.size(), before);
    sspr->SetActive(true);
    sspr->Rebuild();
    EXPECT_EQ(MobileSSPRRendererFeature::instance(), sspr);
    {
        // A second feature subscribes for itself, giving before + 2, and its destructor has to
        // take that listener out again, or the event would call into a dead object.
        MobileSSPRRendererFeature temporary;
        temporary.Create();
        EXPECT_EQ(runtime.scenes().sceneLoaded.size(), before + 2);
    }
    EXPECT_EQ(runtime.scenes().sceneLoaded.size(), before + 1);  // a destroyed feature leaves
}

TEST_F(ReflectionTest, WithoutAComputeShaderNothingIsEnqueued) {
    MakeCamera("Main Camera");
    auto* sspr = AddFeature<MobileSSPRRendererFeature>("SSPR");
    Frame();
    EXPECT_EQ(sspr->pass(), nullptr);
    EXPECT_EQ(
        Warnings(),
        (std::vector<std::string>{
            "You must assign MobileSSPRComputeShader to SSPR_computeShader slot! Abort SSPR rendering."}));
    EXPECT_FALSE(Shader::IsKeywordEnabled("_MobileSSPR"));
}

// Shows that the binder compares exact types: a dynamic_cast to MobileBloom would accept this
// class as well.
class DerivedBloom final : public MobileBloom {};

class BindersTest : public RenderFixture {
protected:
    // The field of view of 10 differs from the main camera's 45, so a copied lens can be told from
    // an untouched one. The binder is left to the test, since it acts as soon as it is added.
    Engine::Camera* Secondary() {
        auto* camera = Engine::GameObject::Create("Secondary", scene)->AddComponent<Engine::Camera>();
        camera->fieldOfView = 10;
        return camera;
    }
};

TEST_F(BindersTest, TheBloomBinderRendersIntoTheBumpMaskAndFollowsTheLens) {
    Engine::Camera* main = MakeCamera("Main Camera");
    main->fieldOfView = 45;
    main->nearClipPlane = 0.5f;
    main->farClipPlane = 300;
    // Added ahead of the real bloom, so a search that accepted derived types would stop here and
    // find a material without a bump mask.
    AddFeature<DerivedBloom>("Derived")->settings.blitMaterial =
        MakeMaterial("Wrong");  // a derived type does not match
    auto* bloom = AddFeature<MobileBloom>("MobileBloom");
    bloom->settings.blitMaterial = MakeMaterial("Bloom", Rendering::kMobileBloomShader, 3);
    RenderTexture bump(32, 32);
    bloom->settings.blitMaterial->SetTexture("_BumpMask", &bump);
    Engine::Camera* secondary = Secondary();
    // The bump mask must already be on the material, because the target is checked before any
    // frame has run. The lens values follow during Frame().
    secondary->gameObject()->AddComponent<GetBloomRenderFeatureRTToCamera>();
    EXPECT_EQ(secondary->targetTexture.Get(), &bump);
    Frame();
    EXPECT_EQ(secondary->fieldOfView, 45);
    EXPECT_EQ(secondary->nearClipPlane, 0.5f);
    EXPECT_EQ(secondary->farClipPlane, 300);
    // With the main camera gone there is no lens to copy, and the binder must neither fail nor
    // reset the values.
    runtime.lifecycle().Destroy(main->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(secondary->fieldOfView, 45);  // keeps its last lens
}

TEST_F(BindersTest, TheDepthBinderUsesOnlyTheFeatureNamedSetGlobalTextures) {
    MakeCamera("Main Camera");
    RenderTexture wrong(4, 4), right(8, 8);
    // This one comes first and has a usable map too, so only the name can make the binder pass it
    // over.
    AddFeature<GlobalTextures>("OtherTextures")->settings.maps.push_back({"_A", &wrong});
    AddFeature<GlobalTextures>("SetGlobalTextures")->settings.maps.push_back({"_B", &right});
    Engine::Camera* secondary = Secondary();
    secondary->gameObject()->AddComponent<GetDepthTransparentTextureToCamera>();
    EXPECT_EQ(secondary->targetTexture.Get(), &right);
}

TEST_F(BindersTest, TheFogBinderHandsTheFeatureToTheFogComponentBeforeItWakes) {
    auto* fogs = AddFeature<GlobalFogs>("GlobalFogs");
    Engine::GameObject* go = Engine::GameObject::Create("Fog", scene);
    // While the object is inactive, adding components wakes nothing. SetActive(true) then wakes
    // both together, which tests that the binder delivers the feature in time for the fog
    // component's own enabling to switch the fog on.
    go->SetActive(false);
    go->AddComponent<GetGlobalFogsPositionFeatureToCamera>();
    auto* position = go->AddComponent<GlobalFogsPosition>();
    go->SetActive(true);
    EXPECT_EQ(position->globalFogsFeature(), fogs);
    EXPECT_TRUE(fogs->Settings.isActive);
}

TEST_F(BindersTest, MissingPiecesBindNothingAndWarnOnce) {
    MakeCamera("Main Camera");
    struct Case {
        std::function<void()> setup;
        std::string why;
    };
    RenderTexture bump(4, 4);
    // The setups build on one another: each removes the previous obstacle and exposes the next,
    // from the renderer's name to the absent feature to the material without a texture. Their
    // order matters.
    std::vector<Case> cases = {
        {[&] { data.SetName("OtherRenderer"); }, "the render pipeline has no renderer \"BloomRenderer\""},
        {[&] { data.SetName("BloomRenderer"); }, "the renderer \"BloomRenderer\" has no matching feature"},
        {[&] { AddFeature<MobileBloom>("MobileBloom")->settings.blitMaterial = MakeMaterial("Bloom"); },
         "the bloom material has no \"_BumpMask\" render texture"},
    };
    for (const Case& c : cases) {
        logCapture.Clear();
        c.setup();
        Engine::Camera* secondary = Secondary();
        auto* binder = secondary->gameObject()->AddComponent<GetBloomRenderFeatureRTToCamera>();
        // Switching the binder off and on makes it try again, and the expected list still holds a
        // single warning.
        binder->SetEnabled(false);
        binder->SetEnabled(true);
        EXPECT_EQ(secondary->targetTexture.Get(), nullptr) << c.why;
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"GetBloomRenderFeatureRTToCamera: " + c.why +
                                                        "; nothing is bound."}));
    }
    logCapture.Clear();
    AddFeature<GlobalTextures>("SetGlobalTextures");
    Secondary()->gameObject()->AddComponent<GetDepthTransparentTextureToCamera>();
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"GetDepthTransparentTextureToCamera: the \"SetGlobalTextures\" "
                                        "feature has no map; nothing is bound."}));
    logCapture.Clear();
    Engine::GameObject::Create("Fog", scene)->AddComponent<GetGlobalFogsPositionFeatureToCamera>();
    EXPECT_EQ(Warnings().size(), 1u);
    // Comes last because it removes the pipeline asset that the earlier cases need. The fixture's
    // destructor resets again, which does no harm.
    Engine::GraphicsSettings::Reset();
    logCapture.Clear();
    Secondary()->gameObject()->AddComponent<GetBloomRenderFeatureRTToCamera>();
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{
                  "GetBloomRenderFeatureRTToCamera: there is no render pipeline asset; nothing is bound."}));
}

TEST_F(BindersTest, TimeGateSetsItsGlobalsAndSwitchesTheSharedFeature) {
    MakeCamera("Main Camera");
    auto* screen = AddFeature<CustomScreenTexture>("TimeGateTexture");
    screen->SetActive(false);
    auto* first = Engine::GameObject::Create("GateA", scene)->AddComponent<TimeGate>();
    first->timeGate = screen;
    // The gate was enabled by AddComponent before it had a feature, so it is switched off and on
    // to let enabling see the reference and activate it.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_TRUE(screen->isActive());
    first->blend = 0.25f;
    first->whiteAdd = 2;
    auto* second = Engine::GameObject::Create("GateB", scene)->AddComponent<TimeGate>();
    second->timeGate = screen;
    second->blend = 0.75f;
    // Both gates write the same globals, and the second one's values stand. Its whiteAdd of 0 also
    // replaces the first gate's 2, so the values are overwritten, not blended or added.
    Frame();
    EXPECT_EQ(*Shader::GetGlobalFloat("_TimeGateBlend"), 0.75f);  // the one that runs last
    EXPECT_EQ(*Shader::GetGlobalFloat("_TimeGateWhiteAdd"), 0.0f);
    EXPECT_EQ(*Shader::GetGlobalFloat("_TimeGateSpeedAdd"), 0.0f);
    second->SetEnabled(false);
    EXPECT_FALSE(screen->isActive());  // either one switches the shared feature off
    // The first gate is still enabled and goes on writing its own values, even though the feature
    // they share is now off.
    Frame();
    EXPECT_EQ(*Shader::GetGlobalFloat("_TimeGateBlend"), 0.25f);
    EXPECT_EQ(*Shader::GetGlobalFloat("_TimeGateWhiteAdd"), 2.0f);
}

}  // namespace
}  // namespace Kestrune::Tests

// Channel mixer, general blit, custom pass and the depth features.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/features/channel_mixer_feature.h"
#include "kestrune/rendering/features/custom_pass.h"
#include "kestrune/rendering/features/depth_features.h"
#include "kestrune/rendering/features/uber_post_feature.h"
#include "tests/rendering/features/render_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::Color;
using Engine::RenderTexture;
using Engine::Shader;
using Engine::Vector4;

// Renders small frames through the blit, custom pass and depth features and checks the recorded
// commands, the resulting pixels and the published global textures. A test makes its cameras and
// renderers, adds features, edits their settings and calls Frame, then reads Log, which covers the
// latest frame, or Warnings, which add up over frames. Destination, down-sampling and view filter
// edits take effect at the next Frame, while the tests call Rebuild after changing the object type
// or the pass names.
class BlitFeaturesTest : public RenderFixture {
protected:
    BlitFeaturesTest() : RenderFixture(8, 4) {}

    // A camera that keeps its target's pixels (no clear): a known 8 x 4 image.
    Engine::Camera* ImageCamera(RenderTexture& target) {
        // Red runs from 0 to 0.875 and green from 0 to 0.75 in steps that floats hold exactly, so
        // no two pixels are equal and a swapped channel or a shifted image shows up.
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                target.SetPixel(x, y, Color(x / 8.0f, y / 4.0f, 0.5f, 1));
        Engine::Camera* camera = MakeCamera("Main Camera");
        // A clear would wipe the pixels above before the first blit reads them.
        camera->clearFlags = Engine::CameraClearFlags::Nothing;
        camera->targetTexture = &target;
        return camera;
    }

    // Builds an object that the pass filters can tell apart: the queue and tags sit on a material
    // of its own, the layer on the object, and z sets how far away it is for the sorting checks.
    // The draw log lists it by name with the tag it was drawn with.
    Engine::MeshRenderer* Renderer(const std::string& name, int queue, int layer, float z,
                                   std::vector<std::string> tags = {"UniversalForward", "DepthOnly"}) {
        Engine::GameObject* go = Engine::GameObject::Create(name, scene);
        go->SetLayer(layer);
        go->transform()->SetPosition({0, 0, z});
        Engine::Material* m = MakeMaterial(name + "Mat");
        m->renderQueue = queue;
        m->passTags = std::move(tags);
        auto* r = go->AddComponent<Engine::MeshRenderer>();
        r->sharedMaterial = m;
        return r;
    }
};

TEST_F(BlitFeaturesTest, ChannelMixerMatchesAReferenceMix) {
    RenderTexture target(8, 4);
    target.SetName("Target");
    ImageCamera(target);
    // Copied before the frame, because the mixer writes its result back into the same target.
    const std::vector<Vector4> input(target.pixels().begin(), target.pixels().end());
    auto* mixer = AddFeature<ChannelMixerFeature>("ChannelMixer");
    mixer->settings.material = MakeMaterial("Mixer", Rendering::kChannelMixerShader);
    ColorMixData& w = mixer->settings.colorData;
    // Weights are percentages: 100 reaches the shader as 1.0. The pixel at x = 6, y = 1 is (0.75,
    // 0.25, 0.5) and becomes red 0.5, green 0.375 + 0.125 = 0.5 and blue 1.125 - 0.05 = 1.075, so
    // results above 1 must survive as well.
    w.redOutRedIn = 0, w.redOutBlueIn = 100;                            // red <- blue
    w.greenOutRedIn = 50, w.greenOutGreenIn = 50;                       // green: mean of red and green
    w.blueOutRedIn = 150, w.blueOutGreenIn = -20, w.blueOutBlueIn = 0;  // unclamped weights
    Frame();
    EXPECT_EQ(*mixer->settings.material->GetVector("_ChannelMixerGreen"), Vector4(0.5f, 0.5f, 0, 0));
    for (size_t i = 0; i < input.size(); ++i) {
        const Vector4 c = input[i], got = target.pixels()[i];
        EXPECT_FLOAT_EQ(got.x, c.z) << i;
        EXPECT_FLOAT_EQ(got.y, 0.5f * c.x + 0.5f * c.y) << i;
        EXPECT_NEAR(got.z, 1.5f * c.x - 0.2f * c.y, 1e-6f) << i;
        EXPECT_FLOAT_EQ(got.w, c.w) << i;
    }
    const auto blits = Log("Blit");
    // A texture cannot be source and destination of the same blit, so the mix goes to a temporary
    // and a plain copy brings it back. The bracket shows material and pass index.
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0], "Kes_ChannelMixer: Blit Target -> _ChannelMixerTempColorTexture [Mixer#-1]");
    EXPECT_EQ(blits[1], "Kes_ChannelMixer: Blit _ChannelMixerTempColorTexture -> Target");
}

TEST_F(BlitFeaturesTest, ChannelMixerIntoATextureLeavesTheImageAndConvertsWhenTheDisplayNeedsIt) {
    RenderTexture target(8, 4);
    target.SetName("Target");
    ImageCamera(target);
    const std::vector<Vector4> input(target.pixels().begin(), target.pixels().end());
    auto* mixer = AddFeature<ChannelMixerFeature>("ChannelMixer");
    mixer->settings.material = MakeMaterial("Mixer", Rendering::kChannelMixerShader);
    mixer->settings.destination = ChannelMixerSettings::Target::Texture;
    Engine::GraphicsSettings::SetDisplayNeedsLinearToSrgbBlit(true);
    Frame();
    // With a texture as destination there is no copy back, so the camera image keeps its pixels.
    EXPECT_TRUE(std::equal(input.begin(), input.end(), target.pixels().begin()));
    RenderTexture* mixed = mixer->pass()->destination.rt();
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->name(), "_ChannelMixerTexture");
    EXPECT_TRUE(mixer->settings.material->IsKeywordEnabled("_LINEAR_TO_SRGB_CONVERSION"));
    // The weights were left alone, so blue is still 0.5 before encoding: 1.055 * 0.5^(1/2.4) -
    // 0.055 = 0.73536.
    EXPECT_NEAR(mixed->GetPixel(0, 0).b, 0.7353569f, 1e-5f);  // 0.5 encoded to sRGB
}

TEST_F(BlitFeaturesTest, PassIndicesClampToTheMaterialsPasses) {
    // The index is held between -1 and the last pass: 5 with 3 passes gives 2, and -4 gives -1.
    // Without a material there is no pass count to use and the upper limit is 1, so 9 gives 1.
    struct Case {
        int index, passes;
        bool material;
        int expected;
    } cases[] = {{5, 3, true, 2},   {-4, 3, true, -1}, {7, 2, true, 1},
                 {-3, 2, true, -1}, {9, 0, false, 1},  {0, 3, true, 0}};
    for (const Case& c : cases) {
        ChannelMixerFeature mixer;
        UberPostFeature uber;
        if (c.material) {
            Engine::Material* m = MakeMaterial("M", "Test/Unknown", c.passes);
            mixer.settings.material = m;
            uber.settings.material = m;
        }
        mixer.settings.shaderPassIndex = uber.settings.shaderPassIndex = c.index;
        // Create does the clamping and writes the result back into the settings, so no frame is
        // needed.
        mixer.Create();
        uber.Create();
        EXPECT_EQ(mixer.settings.shaderPassIndex, c.expected) << c.index;
        EXPECT_EQ(uber.settings.shaderPassIndex, c.expected) << c.index;
    }
}

TEST_F(BlitFeaturesTest, AMissingBlitMaterialWarnsPerCameraAndFrame) {
    RenderTexture target(8, 4);
    ImageCamera(target);
    AddFeature<ChannelMixerFeature>("ChannelMixer");
    AddFeature<UberPostFeature>("Uber");
    Frame();
    Frame();
    const auto warnings = Warnings();
    // Two features times two frames for one camera; these features repeat the warning instead of
    // giving it once.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0],
              "Missing Material. ChannelMixerFeature blit pass will not execute. Check for missing reference "
              "in the "
              "assigned renderer.");
    EXPECT_TRUE(Log("Blit").empty());
}

TEST_F(BlitFeaturesTest, UberPostBlitsThroughItsTemporaryOrIntoItsTexture) {
    RenderTexture target(8, 4);
    target.SetName("Target");
    ImageCamera(target);
    auto* uber = AddFeature<UberPostFeature>("Uber");
    uber->settings.material = MakeMaterial("Post", "Test/Unknown", 2);
    // The last valid index of a two-pass material, so it is not clamped.
    uber->settings.shaderPassIndex = 1;
    Frame();
    EXPECT_EQ(Log("Blit"), (std::vector<std::string>{
                               "UberPostProcessing: Blit Target -> _UberPostTempColorTexture [Post#1]",
                               "UberPostProcessing: Blit _UberPostTempColorTexture -> Target"}));
    uber->settings.destination = UberPostSettings::Target::Texture;
    Frame();
    // One blit is enough here, since source and destination differ.
    EXPECT_EQ(Log("Blit"),
              (std::vector<std::string>{"UberPostProcessing: Blit Target -> _BlitTargetTexture [Post#1]"}));
    // The texture's name is not a global shader property after the frame; the feature does not
    // publish it.
    EXPECT_EQ(Shader::GetGlobalTexture("_BlitTargetTexture"), nullptr);
}

TEST_F(BlitFeaturesTest, CustomPassRaisesItsEventAndFiltersQueuesAndLayers) {
    MakeCamera("Main Camera");
    Renderer("nearGlass", 2900, 3, 2);
    Renderer("farGlass", 2900, 3, 9);
    Renderer("outOfRange", 3500, 3, 1);
    Renderer("otherLayer", 2900, 4, 1);
    auto* custom = AddFeature<CustomPass>("Custom");
    // Below the lowest event the feature accepts; it is raised to 150 and written back into the
    // settings.
    custom->settings.Event = 100;
    // The mask holds one bit per layer, so 1 << 3 admits layer 3 and leaves out the object on
    // layer 4.
    custom->settings.filterSettings.LayerMask = 1 << 3;
    custom->settings.filterSettings.PassNames = {"UniversalForward"};
    custom->settings.filterSettings.RenderObjectType = RenderObjectType::Transparent;
    Frame();
    EXPECT_EQ(custom->settings.Event, 150);
    EXPECT_EQ(custom->pass()->renderPassEvent, 150);
    EXPECT_EQ(custom->settings.renderQueueRange, (Engine::RenderQueueRange{2000, 3000}));
    auto draws = Log("DrawRenderers");
    // The custom pass plus the pipeline's own opaque and transparent draws. Event 150 comes before
    // the opaque objects, which puts the custom draw first.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0],
              "Custom: DrawRenderers 2000..3000 [farGlass:UniversalForward, nearGlass:UniversalForward]");
    // The object type changes the sorting, not the queue range: transparent draws far to near,
    // opaque near to far, both over 2000..3000.
    custom->settings.filterSettings.RenderObjectType = RenderObjectType::Opaque;
    custom->Rebuild();
    Frame();
    EXPECT_EQ(Log("DrawRenderers")[0],
              "Custom: DrawRenderers 2000..3000 [nearGlass:UniversalForward, farGlass:UniversalForward]");
}

TEST_F(BlitFeaturesTest, CustomPassOwnTextureIsDownSampledClearedAndPublished) {
    // An odd height shows the rounding: 1081 / 2 is cut to 540.
    runtime.screen().height = 1081;
    runtime.screen().width = 16;
    MakeCamera("Main Camera");
    auto* custom = AddFeature<CustomPass>("Custom");
    custom->settings.dstType = PassRenderSettings::Target::Texture;
    custom->settings.downSample = 2;
    custom->settings.setGlobalProperty = true;
    Frame();
    RenderTexture* own = custom->pass()->colorHandle.rt();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->height(), 540);
    EXPECT_EQ(own->name(), "_CustomPassBuffer");
    EXPECT_EQ(own->format(), Engine::RenderTextureFormat::ARGBHalf);
    // Published under its own name because setGlobalProperty is on.
    EXPECT_EQ(Shader::GetGlobalTexture("_CustomPassBuffer"), own);
    custom->settings.downSample = 0;  // below 1 counts as 1
    Frame();
    EXPECT_EQ(custom->pass()->colorHandle.rt()->height(), 1081);
}

TEST_F(BlitFeaturesTest, CustomPassViewFilters) {
    MakeCamera("Main Camera");
    MakeCamera("Scene Camera", Engine::CameraType::SceneView, 1);
    struct Case {
        bool sceneOnly, gameOnly;
        // With one game and one scene view camera, each flag alone leaves one run. Both together
        // leave none, as no camera is of both kinds.
        int runs;
    } cases[] = {{false, false, 2}, {true, false, 1}, {false, true, 1}, {true, true, 0}};
    auto* custom = AddFeature<CustomPass>("Custom");
    for (const Case& c : cases) {
        custom->settings.sceneViewOnly = c.sceneOnly;
        custom->settings.gameViewOnly = c.gameOnly;
        Frame();
        size_t runs = 0;
        // The pipeline logs its own draws too, so only lines that start with the feature's name
        // are counted.
        for (const auto& l : Log("DrawRenderers")) runs += l.rfind("Custom:", 0) == 0;
        EXPECT_EQ(runs, static_cast<size_t>(c.runs)) << c.sceneOnly << c.gameOnly;
    }
}

TEST_F(BlitFeaturesTest, DepthOnlyDrawsWithItsTagsAndPublishesItsTexture) {
    MakeCamera("Main Camera");
    Renderer("queue0", 0, 0, 1);
    Renderer("queue2000", 2000, 0, 1);
    // Has no DepthOnly tag, so it stays out of the first draw although its queue and layer match.
    Renderer("shadowOnly", 0, 0, 2, {"ShadowCaster", "Custom"});
    auto* depth = AddFeature<DepthOnlyFeature>("Depth");
    depth->settings.passEvent = 100;
    depth->settings.filterSettings.LayerMask = 1;
    Frame();
    EXPECT_EQ(depth->settings.passEvent, 150);
    // The range 0..0 admits queue 0 alone, which leaves out queue2000.
    EXPECT_EQ(Log("DrawRenderers")[0], "DepthOnlyFeature: DrawRenderers 0..0 [queue0:DepthOnly]");
    auto* published =
        dynamic_cast<RenderTexture*>(Shader::GetGlobalTexture("_CameraDepthTransparentTexture"));
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->format(), Engine::RenderTextureFormat::Depth);
    // The texture's own name differs from the global property it is published under.
    EXPECT_EQ(published->name(), "_DepthOnlyFeatureTexture");
    depth->settings.filterSettings.PassNames = {"ShadowCaster", "Custom"};
    depth->Rebuild();
    Frame();
    // The renderer carries both requested tags but is drawn once, with ShadowCaster.
    EXPECT_EQ(Log("DrawRenderers")[0], "DepthOnlyFeature: DrawRenderers 0..0 [shadowOnly:ShadowCaster]");
}

TEST_F(BlitFeaturesTest, DepthNormalsTextureIsClearedAndLivesForOneCameraFrame) {
    MakeCamera("Main Camera");
    Renderer("opaque", 2000, 0, 1);
    auto* normals = AddFeature<CameraDepthNormalsTexture>("DepthNormals");
    Frame();
    EXPECT_EQ(normals->material()->shaderName(), "Hidden/Renderfeature/DepthNormal");
    auto* published = dynamic_cast<RenderTexture*>(Shader::GetGlobalTexture("_CameraDepthNormalsTexture"));
    ASSERT_NE(published, nullptr);
    // Nothing is drawn over the clear, because the layer mask admits no object; the pixel is
    // therefore the clear colour.
    EXPECT_EQ(published->GetPixel(3, 2), Color(0, 0, 0, 1));
    EXPECT_EQ(Log("DrawRenderers")[0],
              "CameraDepthNormalsTexture: DrawRenderers 0..2500 override "
              "Hidden/Renderfeature/DepthNormal []");       // layer mask none
    // The pass gives up its handle while the pooled texture lives on, which is why the published
    // pointer could still be read above.
    EXPECT_EQ(normals->pass()->destination.rt(), nullptr);  // given back at frame clean-up
    const uint64_t before = RenderTexture::allocationCount();
    Frame();
    EXPECT_EQ(RenderTexture::allocationCount(), before);  // taken from the pool again
}

}  // namespace
}  // namespace Kestrune::Tests

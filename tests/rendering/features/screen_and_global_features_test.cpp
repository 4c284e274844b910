// Custom screen and shading textures, the global fog, properties and textures, the silhouette.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/features/astral_possession.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "tests/rendering/features/render_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::Color;
using Engine::RenderTexture;
using Engine::Shader;
using Engine::Vector4;

// Renders frames at 1280x720 and compares the ordered command log, the shader globals and the
// texture pool with what each feature should leave. Features are added and configured before
// Frame(), and the log read afterwards covers that frame alone. Globals outlast the frame unless
// they name a temporary, which ends with its camera. Some settings are read every frame while
// others wait for Rebuild(), so several tests change a value and check both sides of that line.
// The silhouette tests chain two features, one drawing the texture that the other blurs and
// composites.
class ScreenAndGlobalFeaturesTest : public RenderFixture {};

TEST_F(ScreenAndGlobalFeaturesTest, CustomScreenTextureMakesItsResultCompositesAndBindsTextures) {
    MakeCamera("Main Camera");
    RenderTexture authored(4, 4);
    authored.SetName("Authored");
    auto* screen = AddFeature<CustomScreenTexture>("Silhouettes");
    auto& s = screen->settings;
    s.material = MakeMaterial("Result");
    s.grabMaterial = MakeMaterial("Grab");
    s.copyToFrameBuffer = true;
    s.downSample = 4;
    s.mipmapCount = 3;
    s.targetName = "_Silhouettes";
    // The texture comes before the name here, the reverse of the maps in GlobalTextures.
    s.globalRenderTextures.push_back({&authored, "_Authored"});
    Frame();
    std::vector<std::string> lines;
    // Keeps this feature's lines only and drops the 13 characters of "Silhouettes: ". Target
    // switches are left out, so the list shows just allocations, copies, blits and bindings.
    for (const auto& l : Log())
        if (l.rfind("Silhouettes: ", 0) == 0 && l.find("SetRenderTarget") == std::string::npos)
            lines.push_back(l.substr(13));
    // The order carries the meaning: the camera image is copied before anything draws over it, the
    // result is made at 1280 / 4 by 720 / 4, and only then is it blitted back. The colour copy
    // keeps the full size, as downSample applies to the result alone.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "GetTemporaryRT _Silhouettes 320x180",
                         "GetTemporaryRT _CustomScreenTextureColorRT 1280x720",
                         "CopyTexture <camera target> -> _CustomScreenTextureColorRT",
                         "Blit <camera target> -> _Silhouettes [Result#0]",
                         "Blit _Silhouettes -> <camera target> [Grab#0]",
                         "SetGlobalTexture _Authored = Authored",
                     }));
    EXPECT_EQ(Shader::GetGlobalTexture("_Authored"), &authored);
    // The temporaries ended with the camera.
    EXPECT_EQ(Shader::GetGlobalTexture("_Silhouettes"), nullptr);
    // Each temporary taken during the frame must be back in the pool, or every further frame would
    // leak one.
    EXPECT_EQ(pipeline.device().pool().inUseCount(), 0u);
}

TEST_F(ScreenAndGlobalFeaturesTest, CustomScreenTextureWithoutMaterialsStillBindsItsTextures) {
    MakeCamera("Main Camera");
    RenderTexture authored(4, 4);
    auto* screen = AddFeature<CustomScreenTexture>("Screen");
    screen->settings.copyToFrameBuffer = true;  // the copy is made, the image is not changed
    screen->settings.downSample = -2;           // below 1 counts as 1
    screen->settings.globalRenderTextures.push_back({&authored, "_Authored"});
    Frame();
    // Each blit needs its material, so neither runs, while the allocation, the colour copy and the
    // texture binding go ahead.
    EXPECT_TRUE(Log("Blit").empty());
    EXPECT_EQ(Log("CopyTexture").size(), 1u);
    // -2 is treated as 1, giving the full 1280x720; used as a divisor it would give a negative
    // size. The name is the one used when targetName is not set.
    EXPECT_EQ(Log("GetTemporaryRT")[0], "Screen: GetTemporaryRT _CustomScreenTexture 1280x720");
    EXPECT_EQ(Shader::GetGlobalTexture("_Authored"), &authored);
}

TEST_F(ScreenAndGlobalFeaturesTest, CustomShadingTextureDrawsQueue3000IntoItsPublishedTexture) {
    MakeCamera("Main Camera");
    // The neighbours 2999 and 3001 catch a queue range that is off by one at either end; the log
    // line below may list q3000 only.
    for (int queue : {2999, 3000, 3001}) {
        Engine::GameObject* go = Engine::GameObject::Create("q" + std::to_string(queue), scene);
        Engine::Material* m = MakeMaterial("m");
        m->renderQueue = queue;
        go->AddComponent<Engine::MeshRenderer>()->sharedMaterial = m;
    }
    auto* shading = AddFeature<CustomShadingTexture>("InsightShading");
    // A mask of 1 has only bit 0 set, which selects layer 0.
    shading->settings.layerMask = 1;
    shading->settings.downSample = 2;
    Frame();
    EXPECT_EQ(Log("DrawRenderers")[0], "InsightShading: DrawRenderers 3000..3000 [q3000:UniversalForward]");
    // Still bound after the frame, unlike a camera temporary, so later readers can sample it. Its
    // width is 1280 / 2 = 640.
    auto* map = dynamic_cast<RenderTexture*>(Shader::GetGlobalTexture("_CustomMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width(), 640);
    EXPECT_EQ(map->GetPixel(1, 1), Color(0, 0, 0, 1));
    // A material swapped in later applies at the next create.
    shading->settings.material = MakeMaterial("Override");
    Frame();
    EXPECT_EQ(Log("DrawRenderers")[0], "InsightShading: DrawRenderers 3000..3000 [q3000:UniversalForward]");
    // Only this makes the pass take the new material; the frame before it still drew without an
    // override.
    shading->Rebuild();
    Frame();
    EXPECT_EQ(Log("DrawRenderers")[0],
              "InsightShading: DrawRenderers 3000..3000 override Override [q3000:UniversalForward]");
}

TEST_F(ScreenAndGlobalFeaturesTest, FogPropertiesAndTexturesArePublishedForEveryCamera) {
    MakeCamera("Main Camera");
    // A second camera lets the command count below show that the values are sent once per camera,
    // not once per frame.
    MakeCamera("Second", Engine::CameraType::Game, 1);
    auto* fog = AddFeature<GlobalFogs>("GlobalFogs");
    Engine::GameObject* fogObject = Engine::GameObject::Create("Fog", scene);
    fogObject->transform()->SetPosition({1, 2, 3});
    auto* position = fogObject->AddComponent<GlobalFogsPosition>();
    Frame();  // no feature reference yet: nothing changes
    // With no feature handed over, the position stays at the origin and w holds 1 / 999. Once
    // connected, w becomes 1 / 50, so this component carries a reciprocal.
    EXPECT_EQ(*Shader::GetGlobalVector("_WorldPoint"), Vector4(0, 0, 0, 1.0f / 999));
    EXPECT_EQ(*Shader::GetGlobalFloat("_GlobalFogEnabled"), 0.0f);

    position->SetGlobalFogs(fog);
    // Handing over the feature is not enough: the component switches the fog on when it is
    // enabled, so it has to go through that again.
    position->SetEnabled(false);
    position->SetEnabled(true);
    // A scale of zero is accepted and reaches the shader as an infinite noise scale, instead of
    // being clamped or skipped.
    fog->Settings.mapScale = 0;
    Frame();
    EXPECT_EQ(*Shader::GetGlobalVector("_WorldPoint"), Vector4(1, 2, 3, 1.0f / 50));
    EXPECT_EQ(*Shader::GetGlobalVector("_GlobalFogColor"), Vector4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(std::isinf(*Shader::GetGlobalFloat("_GlobalFogNoiseScale")));
    EXPECT_EQ(*Shader::GetGlobalFloat("_GlobalFogEnabled"), 1.0f);
    EXPECT_EQ(Log("SetGlobalVector").size(), 4u);  // two vectors for each of the two cameras
    // Disabling the component turns the fog off through the feature, which publishes 0 in the next
    // frame.
    position->SetEnabled(false);
    Frame();
    EXPECT_EQ(*Shader::GetGlobalFloat("_GlobalFogEnabled"), 0.0f);
}

TEST_F(ScreenAndGlobalFeaturesTest, PropertiesPublishRunTimeColoursUntilTheFeatureIsRebuilt) {
    MakeCamera("Main Camera");
    auto* props = AddFeature<GlobalProperties>("GlobalProperties");
    // A reference into the feature's own settings, so the later write to list[0] changes what the
    // feature publishes.
    auto& list = props->settings.properties;
    list.push_back({"_Color", ShaderPropertyType::Color, 0, {}, Color(0, 1, 0, 1)});
    list.push_back({"_Value", ShaderPropertyType::Float, 2, {}, {}});
    // Entries are published in list order and duplicates are not merged, so 2 is sent first and 3
    // replaces it.
    list.push_back({"_Value", ShaderPropertyType::Float, 3, {}, {}});  // the later one wins
    list.push_back({"_Vec", ShaderPropertyType::Vector, 0, Vector4(1, 2, 3, 4), {}});
    Frame();
    EXPECT_EQ(*Shader::GetGlobalVector("_Color"), Vector4(0, 1, 0, 1));
    EXPECT_EQ(*Shader::GetGlobalFloat("_Value"), 3.0f);
    EXPECT_EQ(*Shader::GetGlobalVector("_Vec"), Vector4(1, 2, 3, 4));
    // The run-time colour is picked up by the next frame without a rebuild. Rebuild() then sets it
    // back from the authored green, which drops the change.
    list[0].colorValueNonSerialized = Color(1, 0, 0, 1);
    Frame();
    EXPECT_EQ(*Shader::GetGlobalVector("_Color"), Vector4(1, 0, 0, 1));
    props->Rebuild();
    Frame();
    EXPECT_EQ(*Shader::GetGlobalVector("_Color"), Vector4(0, 1, 0, 1));
}

TEST_F(ScreenAndGlobalFeaturesTest, TexturesAreClearedOnlyByACreateWhileInactive) {
    MakeCamera("Main Camera");
    RenderTexture map(2, 2);
    auto* textures = AddFeature<GlobalTextures>("SetGlobalTextures");
    textures->settings.maps.push_back({"_Map", &map});
    textures->settings.maps.push_back({"_Empty", nullptr});
    // Bound beforehand so that the null below shows the feature writing an empty binding, not a
    // global nobody had set.
    Shader::SetGlobalTexture("_Empty", &map);
    Frame();
    EXPECT_EQ(Shader::GetGlobalTexture("_Map"), &map);
    EXPECT_EQ(Shader::GetGlobalTexture("_Empty"), nullptr);  // a map without a texture binds none
    textures->SetActive(false);
    Frame();
    EXPECT_EQ(Shader::GetGlobalTexture("_Map"), &map);  // switching off keeps the binding
    // Clearing happens in the create itself, so no frame is needed before the check. A rebuild
    // while active would not clear the map.
    textures->Rebuild();
    EXPECT_EQ(Shader::GetGlobalTexture("_Map"), nullptr);
}

class SilhouetteTest : public RenderFixture {
protected:
    // The silhouettes come from a CustomScreenTexture named after the map, as in the content.
    AstralPossession* Setup(int passes = 6) {
        MakeCamera("Main Camera");
        auto* silhouettes = AddFeature<CustomScreenTexture>("Silhouettes");
        // This name links the two features: the blur's first blit reads "_Silhouettes" as its
        // source.
        silhouettes->settings.targetName = "_Silhouettes";
        silhouettes->settings.renderPassEvent = 450;
        auto* astral = AddFeature<AstralPossession>("AstralPossession");
        astral->settings.blurMaterial = MakeMaterial("Blur", Rendering::kKawaseBlurShader);
        astral->settings.blitMaterial = MakeMaterial("Composite");
        astral->settings.blurProperties.blurPasses = passes;
        return astral;
    }
};

TEST_F(SilhouetteTest, BlursTheSilhouettesIntoTheSoulMapAndComposites) {
    AstralPossession* astral = Setup();
    Frame();
    std::vector<std::string> lines;
    for (const auto& l : Log())
        if (l.rfind("AstralPossession: ", 0) == 0 && l.find("SetRenderTarget") == std::string::npos)
            lines.push_back(l.substr(18));
    // Six passes make six blits. The first uses offset 1.5, the next four use i + 0.5 for i = 1 to
    // 4, and the last uses 6 - 0.5 = 5.5. The two targets swap roles after each blit, so an even
    // count ends in tmpBlurRT2, which becomes the soul map. The composite reads the copy of the
    // camera colour because it writes to the screen itself.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "GetTemporaryRT _AstralPossession_CameraColor 1280x720",
                         "CopyTexture <screen> -> _AstralPossession_CameraColor",
                         "SetGlobalFloat _offset = 1.5",
                         "Blit _Silhouettes -> tmpBlurRT1 [Blur#-1]",
                         "SetGlobalFloat _offset = 1.5",
                         "Blit tmpBlurRT1 -> tmpBlurRT2 [Blur#-1]",
                         "SetGlobalFloat _offset = 2.5",
                         "Blit tmpBlurRT2 -> tmpBlurRT1 [Blur#-1]",
                         "SetGlobalFloat _offset = 3.5",
                         "Blit tmpBlurRT1 -> tmpBlurRT2 [Blur#-1]",
                         "SetGlobalFloat _offset = 4.5",
                         "Blit tmpBlurRT2 -> tmpBlurRT1 [Blur#-1]",
                         "SetGlobalFloat _offset = 5.5",
                         "Blit tmpBlurRT1 -> tmpBlurRT2 [Blur#-1]",
                         "SetGlobalTexture _SoulMap = tmpBlurRT2",
                         "SetGlobalFloat _FlowModel = 0.1",
                         "Blit _AstralPossession_CameraColor -> <screen> [Composite#0]",
                     }));
    auto* soul = dynamic_cast<RenderTexture*>(Shader::GetGlobalTexture("_SoulMap"));
    ASSERT_NE(soul, nullptr);
    // A quarter of the screen each way, 1280 / 4 by 720 / 4. The blur targets are still alive
    // here, after the cameras have finished.
    EXPECT_EQ(soul->width(), 320);
    EXPECT_EQ(soul->height(), 180);
    // Only its own temporary is released by the silhouette pass; the silhouettes end with the camera.
    const auto releases = Log("ReleaseTemporaryRT");
    EXPECT_EQ(releases,
              (std::vector<std::string>{"Cleanup: ReleaseTemporaryRT _AstralPossession_CameraColor"}));
    EXPECT_EQ(pipeline.device().pool().inUseCount(), 0u);
    (void)astral;
}

TEST_F(SilhouetteTest, OnePassGivesTwoBlitsAndSwitchingOffKeepsTheLastGlobals) {
    AstralPossession* astral = Setup(1);
    Frame();
    std::vector<std::string> offsets;
    // Takes the text after the last space, the value itself; the test on "_offset" leaves out
    // _FlowModel, which is set with the same command.
    for (const auto& l : Log("SetGlobalFloat"))
        if (l.find("_offset") != std::string::npos) offsets.push_back(l.substr(l.rfind(' ') + 1));
    // The first and last blits run whatever the pass count, so one pass still blurs twice: 1.5 to
    // start, then 1 - 0.5 = 0.5 to finish.
    EXPECT_EQ(offsets, (std::vector<std::string>{"1.5", "0.5"}));
    Engine::Texture* soul = Shader::GetGlobalTexture("_SoulMap");
    ASSERT_NE(soul, nullptr);
    astral->SetActive(false);
    Frame();
    // The same pointer is expected: an inactive feature neither clears the global nor gives up the
    // texture behind it.
    EXPECT_EQ(Shader::GetGlobalTexture("_SoulMap"), soul);
    EXPECT_EQ(*Shader::GetGlobalFloat("_FlowModel"), 0.1f);
}

TEST_F(SilhouetteTest, MissingMaterialsOrADownsampleBelowOneAreHandled) {
    AstralPossession* astral = Setup();
    astral->settings.blitMaterial = nullptr;
    astral->settings.blurProperties.downsample = 0;
    Frame();
    Frame();
    size_t blits = 0;
    // Adds 1 for each line that starts with the feature's name, so blits made by the silhouettes
    // feature do not count.
    for (const auto& l : Log("Blit")) blits += l.rfind("AstralPossession", 0) == 0;
    EXPECT_EQ(blits, 0u);
    // Both frames lack the material, but the warning appears once instead of filling the log every
    // frame.
    EXPECT_EQ(Warnings().size(), 1u);
    // A downsample of 0 counts as 1, which avoids a division by zero and gives the full width of
    // 1280. The target is allocated even though no blit is made.
    EXPECT_EQ(astral->pass()->tmpBlurRT1.rt()->width(), 1280);
}

}  // namespace
}  // namespace Kestrune::Tests

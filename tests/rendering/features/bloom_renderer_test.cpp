// The "BloomRenderer" configuration over several frames and cameras, the mobile bloom and the
// Kawase blur.
#include <cmath>
#include <vector>

#include "engine/render/shader.h"
#include "kestrune/rendering/bloom/kawase_blur.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"
#include "kestrune/rendering/features/global_values.h"
#include "tests/rendering/features/render_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::Color;
using Engine::RenderTexture;
using Engine::Shader;
using Engine::Vector4;

// Runs the bloom, fog, global value and Kawase blur features over whole frames and checks their
// recorded commands, texture sizes and pixels. The first tests compare the command log line by
// line and count texture allocations, to show that frames repeat exactly. The blur is checked
// against a small CPU version built from Image, Bilinear and KawaseStep, which must take the same
// offsets in the same order as the feature. The remaining tests cover pass counts, sizes and
// features without a material.
class BloomRendererTest : public RenderFixture {};

TEST_F(BloomRendererTest, ThreeFramesOfTwoCamerasRepeatTheirCommandsWithoutNewTextures) {
    MakeCamera("Main Camera");
    Engine::Camera* sceneView = MakeCamera("Scene Camera", Engine::CameraType::SceneView, 1);
    RenderTexture sceneTarget(1280, 720);
    // The log prints targets by name, so textures that appear in the expected lines need one.
    sceneTarget.SetName("SceneViewTarget");
    sceneView->targetTexture = &sceneTarget;

    auto* bloom = AddFeature<MobileBloom>("MobileBloom");
    bloom->settings.blitMaterial = MakeMaterial("Bloom", Rendering::kMobileBloomShader, 3);
    bloom->settings.BloomAmount = 0.5f;
    auto* fog = AddFeature<GlobalFogs>("GlobalFogs");
    // Reaches the shader as its inverse: 1 / 100 is the 0.01 in the w of _WorldPoint below.
    fog->Settings.distance = 100;
    auto* props = AddFeature<GlobalProperties>("GlobalProperties");
    // The type picks which of the values is used; a colour goes out through SetGlobalVector.
    props->settings.properties.push_back({"_Tint", ShaderPropertyType::Color, 0, {}, Color(1, 0, 0, 1)});
    RenderTexture map(4, 4);
    map.SetName("Map");
    auto* textures = AddFeature<GlobalTextures>("SetGlobalTextures");
    textures->settings.maps.push_back({"_DepthMap", &map});

    Frame();
    // The full log is kept, render targets included, because the later frames are compared with
    // all of it.
    const auto first = Log();
    std::vector<std::string> commands;  // without the targets the pipeline sets before each step
    for (const auto& line : first)
        if (line.find(": SetRenderTarget ") == std::string::npos) commands.push_back(line);
    // One camera: the clear, the opaque and transparent draws, then at 500 bloom, fog,
    // properties and textures in list order.
    auto cameraLines = [](const std::string& camera, const std::string& target) {
        return std::vector<std::string>{
            "== Camera " + camera,
            "RenderCamera: ClearRenderTarget color=(0, 0, 0, 1) depth",
            "DrawOpaqueObjects: DrawRenderers 0..2500 []",
            "DrawTransparentObjects: DrawRenderers 2501..5000 []",
            "MobileBloom: CopyTexture " + target + " -> _TempCopy",
            "MobileBloom: SetGlobalFloat _BlurAmount = 1",
            "MobileBloom: SetGlobalFloat _BloomAmount = 0.5",
            "MobileBloom: SetGlobalFloat _BloomThreshold = 0",
            "MobileBloom: SetGlobalFloat _BloomAdd = 0",
            "MobileBloom: SetGlobalFloat _OrigBlend = 1",
            "MobileBloom: SetGlobalFloat _UVOffsetIntensity = 1",
            "MobileBloom: Blit _TempCopy -> _BlurTemp [Bloom#0]",
            "MobileBloom: Blit _BlurTemp -> _BlurTemp2 [Bloom#1]",
            "MobileBloom: Blit _BlurTemp2 -> _BlurTex [Bloom#1]",
            "MobileBloom: Blit _TempCopy -> " + target + " [Bloom#2]",
            "GlobalFogs: SetGlobalVector _WorldPoint = (0, 0, 0, 0.01)",
            "GlobalFogs: SetGlobalVector _GlobalFogColor = (0.5754717, 0.01390948, 0, 0)",
            "GlobalFogs: SetGlobalFloat _GlobalFogNoiseScale = 1",
            "GlobalFogs: SetGlobalTexture _GlobalFogNoise = <none>",
            "GlobalProperties: SetGlobalVector _Tint = (1, 0, 0, 1)",
            "SetGlobalTextures: SetGlobalTexture _DepthMap = Map",
        };
    };
    // The main camera has no target texture, so it draws to the screen.
    std::vector<std::string> expected = cameraLines("Main Camera", "<screen>");
    const auto scene = cameraLines("Scene Camera", "SceneViewTarget");
    expected.insert(expected.end(), scene.begin(), scene.end());
    EXPECT_EQ(commands, expected);

    // Taken after the first frame, which may create textures; frames two and three must manage
    // with those.
    const uint64_t textures1 = RenderTexture::allocationCount();
    Frame();
    EXPECT_EQ(Log(), first);
    Frame();
    EXPECT_EQ(Log(), first);
    EXPECT_EQ(RenderTexture::allocationCount(), textures1);

    EXPECT_EQ(*Shader::GetGlobalFloat("_BloomAmount"), 0.5f);
    // This value has no line in the expected commands, so it is set outside the recorded ones.
    EXPECT_EQ(*Shader::GetGlobalFloat("_GlobalFogEnabled"), 0.0f);
    EXPECT_EQ(Shader::GetGlobalTexture("_DepthMap"), &map);
    EXPECT_EQ(*Shader::GetGlobalVector("_Tint"), Vector4(1, 0, 0, 1));
}

TEST_F(BloomRendererTest, MobileBloomSizesItsBlurTexturesFromTheScreen) {
    runtime.screen().width = 1920;
    runtime.screen().height = 1080;
    asset.SetRenderScale(0.5f);  // the blur sizes do not follow the camera's render scale
    MakeCamera("Main Camera");
    auto* bloom = AddFeature<MobileBloom>("MobileBloom");
    bloom->settings.blitMaterial = MakeMaterial("Bloom", Rendering::kMobileBloomShader, 3);
    Frame();
    MobileBloom::MobileBloomPass* pass = bloom->pass();
    ASSERT_NE(pass, nullptr);
    // The copy of the camera image does follow the render scale: 1920 * 0.5 = 960.
    EXPECT_EQ(pass->tempCopy.rt()->width(), 960);
    struct Size {
        Engine::RTHandle* h;
        // The blur textures are a quarter, an eighth and again a quarter of the screen: 1920 / 4 =
        // 480, 1920 / 8 = 240. Had they followed the render scale, the first would be 240 wide.
        int w, h2;
    } sizes[] = {{&pass->blurTemp, 480, 270}, {&pass->blurTemp2, 240, 135}, {&pass->blurTex, 480, 270}};
    for (const Size& s : sizes) {
        EXPECT_EQ(s.h->rt()->width(), s.w) << s.h->name();
        EXPECT_EQ(s.h->rt()->height(), s.h2) << s.h->name();
    }
    Engine::Material* mat = bloom->settings.blitMaterial.Get();
    // The last blit names only _TempCopy as its source, so the blurred image has to reach the
    // shader through the material.
    EXPECT_EQ(mat->GetTexture("_BlurTex"), pass->blurTex.rt());
    EXPECT_EQ(mat->GetTexture("_TempCopy"), pass->tempCopy.rt());
}

TEST_F(BloomRendererTest, TheSharedUvOffsetIntensityReachesEveryBloomFeature) {
    MakeCamera("Main Camera");
    for (const char* name : {"BloomA", "BloomB"})
        AddFeature<MobileBloom>(name)->settings.blitMaterial =
            MakeMaterial(name, Rendering::kMobileBloomShader, 3);
    // The value is static and shared by all bloom features, so neither of the two is addressed
    // here.
    MobileBloom::SetRefrectionUVOffsetIntensity(0.25f);
    Frame();
    // Put back to 1, the value the command list of the first test expects, because a static
    // outlives this fixture.
    MobileBloom::SetRefrectionUVOffsetIntensity(1.0f);
    const auto lines = Log("SetGlobalFloat");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BloomA: SetGlobalFloat _UVOffsetIntensity = 0.25"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BloomB: SetGlobalFloat _UVOffsetIntensity = 0.25"), 1);
}

TEST_F(BloomRendererTest, BloomWithoutAMaterialDrawsNothingAndWarnsOnce) {
    MakeCamera("Main Camera");
    AddFeature<MobileBloom>("MobileBloom");
    Frame();
    Frame();
    EXPECT_TRUE(Log("Blit").empty());
    // One warning over two frames, unlike the blit features, which warn again in each frame.
    EXPECT_EQ(Warnings().size(), 1u);
}

// A plain reference of the Kawase step: the mean of four bilinear reads (repeat wrap) at
// (+-offset, +-offset) source texels around each destination texel centre.
struct Image {
    int w, h;
    std::vector<Vector4> px;
    Vector4 At(int x, int y) const {
        // In C++ the remainder keeps the sign of x, so -1 % 64 is -1; adding w and taking the
        // remainder again gives 63, the wrap to the far edge.
        x = ((x % w) + w) % w;
        y = ((y % h) + h) % h;
        return px[y * w + x];
    }
};

// Coordinates count in texels with whole numbers at the centres, so (3, 2) returns that texel
// unchanged and 3.5 is the mean of texels 3 and 4. Reads past an edge wrap through At.
Vector4 Bilinear(const Image& img, float fx, float fy) {
    // Floor, not a plain cast: -0.5 must give texel -1 with weight 0.5, while a cast would give
    // texel 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    Vector4 r;
    for (int c = 0; c < 4; ++c)
        r[c] = img.At(x0, y0)[c] * (1 - tx) * (1 - ty) + img.At(x0 + 1, y0)[c] * tx * (1 - ty) +
               img.At(x0, y0 + 1)[c] * (1 - tx) * ty + img.At(x0 + 1, y0 + 1)[c] * tx * ty;
    return r;
}

Image KawaseStep(const Image& src, int w, int h, float offset) {
    Image out{w, h, std::vector<Vector4>(w * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps the destination centre into source texels. Going from 64 to 32 wide, x = 10
            // gives 10.5 * 2 - 0.5 = 20.5, and an offset of 1.5 then reads at 22 and 19. At equal
            // sizes fx is simply x.
            const float fx = (x + 0.5f) * src.w / w - 0.5f, fy = (y + 0.5f) * src.h / h - 0.5f;
            Vector4 s;
            for (float dx : {offset, -offset})
                for (float dy : {offset, -offset}) {
                    const Vector4 v = Bilinear(src, fx + dx, fy + dy);
                    for (int c = 0; c < 4; ++c) s[c] += v[c];
                }
            for (int c = 0; c < 4; ++c) out.px[y * w + x][c] = s[c] / 4;
        }
    return out;
}

TEST_F(BloomRendererTest, KawaseBlurOfOneBrightPixelMatchesAReferencePixelByPixel) {
    Engine::Camera* camera = MakeCamera("Main Camera");
    camera->clearFlags = Engine::CameraClearFlags::Nothing;
    RenderTexture target(64, 32);
    target.SetName("Target");
    target.SetPixel(20, 10, Color(1, 1, 1, 1));
    camera->targetTexture = &target;
    auto* blur = AddFeature<KawaseBlur>("KawaseBlur");
    blur->settings.blurMaterial = MakeMaterial("Kawase", Rendering::kKawaseBlurShader);
    // Copied before the frame, so both blurs start from the same pixels.
    Image reference{64, 32, std::vector<Vector4>(target.pixels().begin(), target.pixels().end())};

    Frame();
    std::vector<std::string> offsets;
    // Keeps the text after the last space, the number at the end of the log line.
    for (const auto& line : Log("SetGlobalFloat")) offsets.push_back(line.substr(line.rfind(' ') + 1));
    // The first blit uses 1.5; the second starts again at 1.5 and each later one adds 1.
    EXPECT_EQ(offsets, (std::vector<std::string>{"1.5", "1.5", "2.5", "3.5", "4.5", "5.5"}));
    EXPECT_EQ(Log("Blit").size(), 6u);

    const float steps[] = {1.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    // Only the first step shrinks the image, from 64 x 32 to 32 x 16; the others keep that size.
    for (float offset : steps) reference = KawaseStep(reference, 32, 16, offset);
    auto* result = dynamic_cast<RenderTexture*>(Shader::GetGlobalTexture("_blurTexture"));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->width(), 32);
    ASSERT_EQ(result->height(), 16);
    float total = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // An assertion, so the first wrong channel ends the test instead of reporting up to
            // 2048 of them.
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(result->row(y)[x][c], reference.px[y * 32 + x][c], 1e-6f)
                    << x << "," << y << " c" << c;
            total += result->row(y)[x].x;
        }
    // Two black images would also match, so some light must have come through.
    EXPECT_GT(total, 0.0f);
    // The bright pixel (20, 10) lies at (10, 5) in the half-size result.
    EXPECT_LT(result->GetPixel(10, 5).r, 0.05f);  // spread out, not a copy
}

TEST_F(BloomRendererTest, KawasePassCountsGiveTheirOffsets) {
    struct Case {
        int passes;
        bool copy;
        // The first blit uses 1.5 whatever the count, and the last uses the count minus 0.5: 0.5
        // for one pass, 1.5 for two. One pass therefore still makes two blits. With copy on, the
        // last blit goes to the camera target and no global texture is set.
        std::vector<std::string> lines;
    } cases[] = {
        {1,
         false,
         {"SetGlobalFloat _offset = 1.5", "Blit <camera target> -> tmpBlurRT1 [Kawase#-1]",
          "SetGlobalFloat _offset = 0.5", "Blit tmpBlurRT1 -> tmpBlurRT2 [Kawase#-1]",
          "SetGlobalTexture _blurTexture = tmpBlurRT2"}},
        {2,
         false,
         {"SetGlobalFloat _offset = 1.5", "Blit <camera target> -> tmpBlurRT1 [Kawase#-1]",
          "SetGlobalFloat _offset = 1.5", "Blit tmpBlurRT1 -> tmpBlurRT2 [Kawase#-1]",
          "SetGlobalTexture _blurTexture = tmpBlurRT2"}},
        {2,
         true,
         {"SetGlobalFloat _offset = 1.5", "Blit <camera target> -> tmpBlurRT1 [Kawase#-1]",
          "SetGlobalFloat _offset = 1.5", "Blit tmpBlurRT1 -> <camera target> [Kawase#-1]"}},
    };
    MakeCamera("Main Camera");
    auto* blur = AddFeature<KawaseBlur>("KawaseBlur");
    blur->settings.blurMaterial = MakeMaterial("Kawase", Rendering::kKawaseBlurShader);
    for (const Case& c : cases) {
        blur->settings.blurPasses = c.passes;
        blur->settings.copyToFramebuffer = c.copy;
        // The changed pass count and copy flag are applied by rebuilding the feature before the
        // frame.
        blur->Rebuild();
        Frame();
        std::vector<std::string> lines;
        for (const auto& line : Log())
            if (line.rfind("KawaseBlur: ", 0) == 0 && line.find("SetRenderTarget") == std::string::npos)
                lines.push_back(line.substr(12));
        // The camera target reads "<camera target>" in the recorded blit only when it is the source.
        for (auto& l : lines)
            if (auto at = l.find("<screen>"); at != std::string::npos) l.replace(at, 8, "<camera target>");
        EXPECT_EQ(lines, c.lines) << c.passes << (c.copy ? " copy" : "");
    }
}

TEST_F(BloomRendererTest, KawaseDownsampleBelowOneCountsAsOneAndAMissingMaterialSkips) {
    MakeCamera("Main Camera");
    auto* blur = AddFeature<KawaseBlur>("KawaseBlur");
    blur->settings.downsample = 0;
    Frame();
    // The blur textures are made even without a material; only the blits are skipped.
    ASSERT_NE(blur->pass()->tmpBlurRT1.rt(), nullptr);
    // The full width of the screen, so the 0 was taken as 1.
    EXPECT_EQ(blur->pass()->tmpBlurRT1.rt()->width(), 1280);
    EXPECT_TRUE(Log("Blit").empty());
    Frame();
    EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
}  // namespace Kestrune::Tests

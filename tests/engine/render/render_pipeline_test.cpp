/*
 * Drives a whole render pipeline over a small scene and checks the order of its work through
 * recorded calls, the pipeline's command log and the pixels it leaves. Features add their passes
 * to a renderer, which runs them by event number; the recording pass notes each step in a shared
 * list. The fixture builds the scene, registers the pipeline asset in the static settings and owns
 * the features and materials that the tests hand over by pointer. Its constructor must finish that
 * setup before a test calls Render.
 */
#include "engine/render/render_pipeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/additional_camera_data.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"

namespace Engine {
namespace {

// Shared by all recording passes, so it shows the order between passes too. The fixture clears it
// once per test, and repeated renders within a test append to it.
std::vector<std::string> g_calls;

// Records its steps; optionally takes a temporary under "_PassTemp" at configure.
class RecordingPass final : public ScriptableRenderPass {
public:
    RecordingPass(std::string name, int event, bool temporary = false) : temporary_(temporary) {
        profilingName = std::move(name);
        renderPassEvent = event;
    }
    void OnCameraSetup(CommandBuffer&, const RenderingData&) override {
        g_calls.push_back(profilingName + ".setup");
    }
    void Configure(CommandBuffer& cmd, const RenderTextureDescriptor& d) override {
        g_calls.push_back(profilingName + ".configure");
        // The pass never releases this temporary itself, which lets a test check that the pipeline
        // ends it.
        if (temporary_) cmd.GetTemporaryRT(Shader::PropertyToID("_PassTemp"), d);
    }
    void Execute(ScriptableRenderContext&, const RenderingData& rd) override {
        g_calls.push_back(profilingName + ".execute");
        // Looked up during execution because the global binding is gone once the camera has
        // finished; the pointer is kept only to show that it was bound then.
        if (temporary_) seenTemporary = Shader::GetGlobalTexture("_PassTemp");
    }
    void OnCameraCleanup(CommandBuffer&) override { g_calls.push_back(profilingName + ".cameraCleanup"); }
    void FrameCleanup(CommandBuffer&) override { g_calls.push_back(profilingName + ".frameCleanup"); }
    Texture* seenTemporary = nullptr;

private:
    bool temporary_;
};

class RecordingFeature final : public ScriptableRendererFeature {
public:
    // The name is copied into the pass and not moved, because the body still needs it for the
    // feature itself.
    RecordingFeature(std::string name, int event, bool temporary = false) : pass(name, event, temporary) {
        SetName(name);
    }
    void Create() override { ++creates; }
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
        // The renderer receives a pointer to a member, so the feature has to outlive the render.
        renderer.EnqueuePass(&pass);
    }
    RecordingPass pass;
    int creates = 0;
};

class RenderPipelineTest : public ::testing::Test {
protected:
    RenderPipelineTest() {
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, LoadSceneMode::Single, true);
        data.SetName("Renderer");
        // This entry has index 0, the renderer a camera gets unless it chooses another.
        asset.rendererDataList.emplace_back(&data);
        GraphicsSettings::SetDefaultRenderPipeline(&asset);
        g_calls.clear();
    }
    // The body runs before the members are destroyed, so the static settings let go of the asset
    // while it still exists.
    ~RenderPipelineTest() override { GraphicsSettings::Reset(); }

    Camera* MakeCamera(const std::string& name, float depth = 0) {
        auto* camera = GameObject::Create(name, scene)->AddComponent<Camera>();
        camera->depth = depth;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.25f, 0.5f, 0.75f, 1);
        return camera;
    }
    // The returned reference stays valid when more features are added, because the vector holds
    // pointers and the features themselves do not move.
    RecordingFeature& Add(std::string name, int event, bool temporary = false) {
        auto& f = features.emplace_back(std::make_unique<RecordingFeature>(name, event, temporary));
        data.rendererFeatures.emplace_back(f.get());
        return *f;
    }
    MeshRenderer* MakeRenderer(const std::string& name, Vector3 position, int queue, int layer = 0) {
        GameObject* go = GameObject::Create(name, scene);
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        // The fixture keeps the material alive, since the renderer is only given its address.
        auto& m = materials.emplace_back(std::make_unique<Material>("Test/Lit"));
        m->renderQueue = queue;
        auto* r = go->AddComponent<MeshRenderer>();
        r->sharedMaterial = m.get();
        return r;
    }

    // Members are destroyed in reverse order, so the pipeline goes first and the runtime with its
    // scenes last.
    Runtime runtime;
    Scene* scene = nullptr;
    ScriptableRendererData data;
    RenderPipelineAsset asset;
    std::vector<std::unique_ptr<RecordingFeature>> features;
    std::vector<std::unique_ptr<Material>> materials;
    RenderPipeline pipeline;
};

TEST_F(RenderPipelineTest, PassesRunInStableInjectionOrderWithTheirSteps) {
    MakeCamera("Cam");
    Add("late", 500);
    Add("early", 150);
    Add("alsoLate", 500);
    features[0]->SetActive(true);
    auto& off = Add("off", 300);
    off.SetActive(false);
    pipeline.Render();
    // Event 150 comes before 500, and the two passes at 500 keep the order in which they were
    // added. Setup, configure and execute run together for one pass before the next begins; the
    // cleanups wait until all passes have executed, first every camera cleanup and then every
    // frame cleanup.
    const std::vector<std::string> expected = {
        "early.setup",        "early.configure",     "early.execute",        "late.setup",
        "late.configure",     "late.execute",        "alsoLate.setup",       "alsoLate.configure",
        "alsoLate.execute",   "early.cameraCleanup", "late.cameraCleanup",   "alsoLate.cameraCleanup",
        "early.frameCleanup", "late.frameCleanup",   "alsoLate.frameCleanup"};
    EXPECT_EQ(g_calls, expected);
    pipeline.Render();
    // A second render must not create the features again.
    for (auto& f : features) EXPECT_EQ(f->creates, 1) << f->name();  // inactive ones are created too
}

TEST_F(RenderPipelineTest, CamerasRenderInDepthOrderIntoTheirTargets) {
    // Created in the opposite order to their depths, so the result cannot come from creation
    // order.
    MakeCamera("Second", 1);
    Camera* first = MakeCamera("First", -1);
    RenderTexture target(64, 32);
    first->targetTexture = &target;
    pipeline.Render();
    const auto lines = pipeline.log().Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "== Camera First");
    EXPECT_EQ(target.GetPixel(10, 10), Color(0.25f, 0.5f, 0.75f, 1));  // cleared to the background
    // The second camera has no target texture, so it draws to the screen texture, which the
    // pipeline provides.
    ASSERT_NE(pipeline.screenTexture(), nullptr);
    EXPECT_EQ(pipeline.screenTexture()->width(), 1280);
    EXPECT_EQ(pipeline.screenTexture()->GetPixel(0, 0), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "== Camera Second"), lines.end());
}

TEST_F(RenderPipelineTest, ARenderScaleDrawsThroughAnIntermediateTextureCopiedAtTheEnd) {
    MakeCamera("Cam");
    // At half scale the camera cannot draw straight to the screen at full size, so a single copy
    // at the end brings the smaller image over.
    asset.SetRenderScale(0.5f);
    pipeline.Render();
    const auto blits = pipeline.log().Lines("Blit");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0], "FinalBlit: Blit _CameraColorTexture -> <screen>");
    asset.SetRenderScale(1.0f);
    pipeline.Render();
    // The previous render did log a blit, so an empty result also shows that the log covers the
    // latest render alone.
    EXPECT_TRUE(pipeline.log().Lines("Blit").empty());
}

TEST_F(RenderPipelineTest, TemporariesAreBoundWhileTheyExistAndEndWithTheCamera) {
    MakeCamera("Cam");
    auto& f = Add("temp", 300, true);
    pipeline.Render();
    ASSERT_NE(f.pass.seenTemporary, nullptr);
    // After the render the name is unbound and the pool has nothing in use, though the texture
    // itself may be kept for reuse.
    EXPECT_EQ(Shader::GetGlobalTexture("_PassTemp"), nullptr);
    EXPECT_EQ(pipeline.device().pool().inUseCount(), 0u);
    // Counted after a first render has filled the pool, so two more renders of the same size
    // should allocate nothing.
    const uint64_t before = RenderTexture::allocationCount();
    pipeline.Render();
    pipeline.Render();
    EXPECT_EQ(RenderTexture::allocationCount(), before);  // the pool and the camera targets are reused
}

TEST_F(RenderPipelineTest, OpaquesDrawFrontToBackAndTransparentsBackToFrontByQueue) {
    Camera* cam = MakeCamera("Cam");
    // Clears bit 5 of the mask, which hides the object placed on layer 5 below.
    cam->cullingMask = ~(1 << 5);
    // The opaque objects are added far to near and the glass near to far, each the reverse of the
    // order expected, so the sorting has to do the work.
    MakeRenderer("farOpaque", {0, 0, 10}, 2000);
    MakeRenderer("nearOpaque", {0, 0, 2}, 2000);
    MakeRenderer("alphaTest", {0, 0, 1}, 2450);
    MakeRenderer("nearGlass", {0, 0, 2}, 3000);
    MakeRenderer("farGlass", {0, 0, 10}, 3000);
    MakeRenderer("culled", {0, 0, 3}, 2000, 5);
    pipeline.Render();
    const auto draws = pipeline.log().Lines("DrawRenderers");
    ASSERT_EQ(draws.size(), 2u);
    // Queue outranks distance: alphaTest is nearest at z = 1 but comes last because 2450 is above
    // 2000. Queues up to 2500 belong to this draw and 3000 falls into the next.
    EXPECT_EQ(
        draws[0],
        "DrawOpaqueObjects: DrawRenderers 0..2500 [nearOpaque:UniversalForward, farOpaque:UniversalForward, "
        "alphaTest:UniversalForward]");
    EXPECT_EQ(draws[1],
              "DrawTransparentObjects: DrawRenderers 2501..5000 [farGlass:UniversalForward, "
              "nearGlass:UniversalForward]");
}

TEST_F(RenderPipelineTest, ACameraChoosesItsRendererByIndex) {
    Camera* cam = MakeCamera("Cam");
    ScriptableRendererData other;
    other.SetName("Other");
    asset.rendererDataList.emplace_back(&other);
    // Added to the fixture's renderer at index 0, so its pass runs only when a camera uses that
    // one.
    auto& f = Add("onFirst", 300);
    cam->gameObject()->AddComponent<AdditionalCameraData>()->rendererIndex = 1;
    pipeline.Render();
    // Index 1 picks the renderer without features, so nothing is recorded; any calls found after
    // the next render must come from the fallback.
    EXPECT_TRUE(g_calls.empty());
    cam->gameObject()->GetComponent<AdditionalCameraData>()->rendererIndex = 7;  // out of range: the default
    pipeline.Render();
    EXPECT_FALSE(g_calls.empty());
    (void)f;
}

}  // namespace
}  // namespace Engine

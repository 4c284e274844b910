/*
 * Install hooks Render into the runtime's Render stage; Render gathers and orders the cameras, and
 * RenderCamera takes each one through targets, culling, pass collection, drawing and cleanup.
 * renderingData_ is the state they share: RenderCamera and Cull refill it per camera, and RunPass,
 * RunBuiltIn and the features are handed it, so cameras must be rendered one after another.
 * Renderers and camera targets are cached by instance id and outlive the frame. Commands are
 * recorded into pooled command buffers, which are executed and then released.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/additional_camera_data.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_pass.h"
#include "engine/render/shader.h"
#include "engine/render/stable_sort.h"

namespace Engine {
namespace {

RenderPipeline* g_current = nullptr;

// Built-in steps between the injection points: opaques, transparents, the copy into the camera's
// own target.
constexpr int kDrawOpaques = 275;
constexpr int kDrawTransparents = 475;
// Passes with an event up to 998 run before the copy, and those at 999 or above run after it.
constexpr int kFinalCopy = 999;
// Must stay in ascending order, because RenderCamera merges this list with the sorted passes in a
// single forward walk.
constexpr int kBuiltIns[] = {kDrawOpaques, kDrawTransparents, kFinalCopy};

}  // namespace

RenderPipeline::RenderPipeline() {
    cameras_.reserve(8);
    renderers_.reserve(64);
}

// The hook goes first because its callback captures this pipeline.
RenderPipeline::~RenderPipeline() {
    Uninstall();
    DisposeFeatures();
    // A pipeline installed later may have taken over as the current one, and it must stay so.
    if (g_current == this) g_current = nullptr;
}

RenderPipeline* RenderPipeline::current() {
    return g_current;
}

// Uninstalling first keeps a second Install from leaving two hooks that would render each frame
// twice. The runtime is held by plain pointer, so it must outlive the installation.
void RenderPipeline::Install(Runtime& runtime) {
    Uninstall();
    runtime_ = &runtime;
    hook_ = runtime.hooks().Add(FrameStage::Render, [this] { Render(); });
    g_current = this;
}

// hook_ means something only while runtime_ is set, so a repeated call does nothing.
void RenderPipeline::Uninstall() {
    if (runtime_) runtime_->hooks().Remove(hook_);
    runtime_ = nullptr;
}

void RenderPipeline::DisposeFeatures() {
    // The list holds references, so a feature destroyed in the meantime reads null and is passed
    // over.
    for (auto& ref : created_)
        if (ScriptableRendererFeature* f = ref.Get()) f->Dispose();
    created_.clear();
}

ScriptableRenderer& RenderPipeline::RendererFor(ScriptableRendererData& data) {
    auto& slot = renderers_by_data_[data.GetInstanceID()];
    // The renderer is also remade when the cached one belongs to a different data object under the
    // same id. Since the map holds pointers, a returned renderer stays put while the map grows.
    if (!slot || slot->data() != &data) slot = std::make_unique<ScriptableRenderer>(&data);
    return *slot;
}

// The camera's own index wins only when it lies inside the list. With two entries and a default of
// 0, a camera asking for 1 gets entry 1, and one asking for 5 gets entry 0. A default outside the
// list gives null, and RenderCamera then skips the camera.
ScriptableRendererData* RenderPipeline::RendererDataOf(const Camera& camera,
                                                       RenderPipelineAsset& asset) const {
    const int count = static_cast<int>(asset.rendererDataList.size());
    int index = asset.defaultRendererIndex;
    if (auto* extra = camera.gameObject()->GetComponent<AdditionalCameraData>())
        if (extra->rendererIndex >= 0 && extra->rendererIndex < count) index = extra->rendererIndex;
    if (index < 0 || index >= count) return nullptr;
    return asset.rendererDataList[index].Get();
}

void RenderPipeline::Render() {
    device_.log().Clear();
    // While the screen has no area the previous screen texture is kept, since a texture needs at
    // least one pixel each way.
    if (Screen::width() > 0 && Screen::height() > 0)
        screen_.ReAllocateIfNeeded(RenderTextureDescriptor(Screen::width(), Screen::height()),
                                   FilterMode::Bilinear, TextureWrapMode::Clamp, "<screen>");
    // Targets of destroyed cameras go.
    std::erase_if(targets_, [](const auto& entry) { return !entry.second.camera; });
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return;
    // The shader clock: level time, which stands still while the time scale is 0.
    static const int timeId = Shader::PropertyToID("_Time");
    const float t = static_cast<float>(Time::time());
    // At t = 10 this is (0.5, 10, 20, 30).
    Shader::SetGlobalVector(timeId, Vector4(t / 20, t, t * 2, t * 3));
    cameras_.clear();
    runtime->scenes().FindObjectsByType<Camera>(cameras_);
    std::erase_if(cameras_, [](Camera* c) { return !c->isActiveAndEnabled(); });
    // Lower depths render first, so a higher one draws over them in a shared target. Stability
    // keeps cameras of equal depth in the order the search found them.
    StableSortInPlace(cameras_.begin(), cameras_.end(),
                      [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras_) RenderCamera(*camera);
}

// Visibility here means an enabled renderer with a material on a layer the camera sees; there is
// no test against the view volume. A renderer on layer 3 needs bit 8 in the mask. The list is
// cleared before the runtime check, so without a runtime it ends up empty instead of keeping the
// last camera's renderers.
void RenderPipeline::Cull(Camera& camera) {
    renderingData_.cullResults.camera = &camera;
    auto& visible = renderingData_.cullResults.visibleRenderers;
    visible.clear();
    if (Runtime* runtime = Runtime::TryCurrent()) {
        renderers_.clear();
        runtime->scenes().FindObjectsByType<MeshRenderer>(renderers_);
        for (MeshRenderer* r : renderers_)
            if (r->isActiveAndEnabled() && r->sharedMaterial &&
                (camera.cullingMask & (1 << r->gameObject()->layer())))
                visible.push_back(r);
    }
}

// The early returns all come before BeginCamera, so each BeginCamera is matched by the EndCamera
// at the bottom.
void RenderPipeline::RenderCamera(Camera& camera) {
    RenderPipelineAsset* asset = GraphicsSettings::currentRenderPipeline();
    if (!asset) return;
    ScriptableRendererData* data = RendererDataOf(camera, *asset);
    if (!data) return;
    ScriptableRenderer& renderer = RendererFor(*data);

    RenderTexture* own = camera.targetTexture ? camera.targetTexture.Get() : screen_.rt();
    if (!own) return;
    const bool sceneView = camera.cameraType == CameraType::SceneView;
    const float scale = sceneView ? 1.0f : asset->renderScale();
    CameraData& cd = renderingData_.cameraData;
    cd.camera = &camera;
    cd.renderer = &renderer;
    cd.isSceneViewCamera = sceneView;
    cd.isPreviewCamera = camera.cameraType == CameraType::Preview;
    cd.usesIntermediateTexture = scale != 1.0f;
    // Sizes are truncated, then held at 1 or more: 101 pixels at scale 0.5 give 50, and 5 pixels
    // at 0.1 give 1 instead of an invalid 0.
    RenderTextureDescriptor desc(
        std::max(1, static_cast<int>(own->width() * scale)),
        std::max(1, static_cast<int>(own->height() * scale)),
        camera.allowHDR ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::ARGB32, 32);
    cd.cameraTargetDescriptor = desc;

    CameraTargets& targets = targets_[camera.GetInstanceID()];
    // A new entry has no camera yet and fails this test too, so it is filled in here.
    if (targets.camera.Get() != &camera) targets = CameraTargets{Ref<Camera>(&camera), {}, {}};
    RenderTexture* color = own;
    if (cd.usesIntermediateTexture) {
        RenderTextureDescriptor colorDesc = desc;
        // Depth lives in its own texture below, so the colour texture carries none.
        colorDesc.depthBufferBits = 0;
        targets.color.ReAllocateIfNeeded(colorDesc, FilterMode::Bilinear, TextureWrapMode::Clamp,
                                         "_CameraColorTexture");
        color = targets.color.rt();
    } else {
        // Back at scale 1 the camera draws straight into its own target, so the intermediate
        // texture is given up.
        targets.color.Release();
    }
    // Built from the scaled size, so that depth matches whichever colour target was chosen.
    RenderTextureDescriptor depthDesc(desc.width, desc.height, RenderTextureFormat::Depth, 32);
    targets.depth.ReAllocateIfNeeded(depthDesc, FilterMode::Point, TextureWrapMode::Clamp,
                                     "_CameraDepthAttachment");
    renderer.SetCameraTargets(RenderTargetIdentifier::Of(color), targets.depth.identifier());

    Cull(camera);
    device_.log().AddCamera(&camera);
    device_.BeginCamera(&camera, own, color, targets.depth.rt());
    ScriptableRenderContext context(device_);

    auto& passes = renderer.activePasses();
    // Cameras with the same renderer data share this list, so passes left from the previous camera
    // would otherwise run again.
    passes.clear();
    for (const auto& entry : data->rendererFeatures) {
        ScriptableRendererFeature* feature = entry.Get();
        if (!feature) continue;
        // Creation comes before the active test, so inactive features are created as well and are
        // noted for DisposeFeatures.
        if (!feature->isCreated()) {
            feature->EnsureCreated();
            created_.push_back(feature);
        }
        if (feature->isActive()) feature->AddRenderPasses(renderer, renderingData_);
    }
    // Stability keeps passes of the same event in the order the features added them.
    StableSortInPlace(passes.begin(), passes.end(),
                      [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
                          return a->renderPassEvent < b->renderPassEvent;
                      });

    CommandBuffer* cmd = CommandBufferPool::Get("RenderCamera");
    cmd->SetRenderTarget(renderer.cameraColorTarget(), renderer.cameraDepthTarget());
    const bool clearColor =
        camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
    // Any mode but Nothing clears depth; colour is cleared only for Skybox and SolidColor, and a
    // skybox camera starts from its background colour.
    if (camera.clearFlags != CameraClearFlags::Nothing)
        cmd->ClearRenderTarget(true, clearColor, camera.backgroundColor);
    device_.Execute(*cmd);
    CommandBufferPool::Release(cmd);

    size_t next = 0;
    // For passes at 250, 300, 550 and 1000 the order is 250, opaques, 300, transparents, 550,
    // copy, 1000. A pass exactly at a step's number runs after that step.
    for (int step : kBuiltIns) {
        while (next < passes.size() && passes[next]->renderPassEvent < step)
            RunPass(*passes[next++], context);
        RunBuiltIn(step, context, camera, own);
    }
    while (next < passes.size()) RunPass(*passes[next++], context);

    cmd = CommandBufferPool::Get("Cleanup");
    // Two loops, so that every pass has had OnCameraCleanup before the first FrameCleanup.
    for (ScriptableRenderPass* pass : passes) pass->OnCameraCleanup(*cmd);
    for (ScriptableRenderPass* pass : passes) pass->FrameCleanup(*cmd);
    device_.Execute(*cmd);
    CommandBufferPool::Release(cmd);
    device_.EndCamera();
}

// The setup callbacks, the target and the clear share one buffer, which is executed before
// pass.Execute so that the pass finds its target already bound.
void RenderPipeline::RunPass(ScriptableRenderPass& pass, ScriptableRenderContext& context) {
    ScriptableRenderer& renderer = *renderingData_.cameraData.renderer;
    CommandBuffer* cmd = CommandBufferPool::Get(pass.profilingName);
    // Drops the target from an earlier run; a pass that configures none this time falls back to
    // the camera's targets.
    pass.ResetTarget();
    pass.OnCameraSetup(*cmd, renderingData_);
    pass.Configure(*cmd, renderingData_.cameraData.cameraTargetDescriptor);
    if (pass.overridesTarget())
        cmd->SetRenderTarget(pass.colorAttachment(), pass.depthAttachment());
    else
        cmd->SetRenderTarget(renderer.cameraColorTarget(), renderer.cameraDepthTarget());
    // Has to follow SetRenderTarget, so that the clear hits this pass's target and not the
    // previous one.
    if (pass.clearFlag() != ClearFlag::None)
        cmd->ClearRenderTarget(HasFlag(pass.clearFlag(), ClearFlag::Depth),
                               HasFlag(pass.clearFlag(), ClearFlag::Color), pass.clearColor());
    device_.Execute(*cmd);
    CommandBufferPool::Release(cmd);
    pass.Execute(context, renderingData_);
}

void RenderPipeline::RunBuiltIn(int step, ScriptableRenderContext& context, Camera& camera,
                                RenderTexture* own) {
    ScriptableRenderer& renderer = *renderingData_.cameraData.renderer;
    CommandBuffer* cmd = CommandBufferPool::Get(step == kFinalCopy ? "FinalBlit" : "DrawObjects");
    // The pass before this step may have left another target bound.
    cmd->SetRenderTarget(renderer.cameraColorTarget(), renderer.cameraDepthTarget());
    if (step == kFinalCopy) {
        // Without an intermediate texture the camera has already drawn into its own target, and
        // there is nothing to copy.
        if (renderingData_.cameraData.usesIntermediateTexture)
            cmd->Blit(renderer.cameraColorTarget(), RenderTargetIdentifier::Of(own));
        device_.Execute(*cmd);
        CommandBufferPool::Release(cmd);
        return;
    }
    device_.Execute(*cmd);
    CommandBufferPool::Release(cmd);
    static const DrawingSettings opaque{{ShaderTagId("UniversalForward")}, SortingCriteria::CommonOpaque};
    static const DrawingSettings transparent{{ShaderTagId("UniversalForward")},
                                             SortingCriteria::CommonTransparent};
    FilteringSettings filter;
    filter.layerMask = camera.cullingMask;
    filter.renderQueueRange =
        step == kDrawOpaques ? RenderQueueRange::opaque() : RenderQueueRange::transparent();
    context.DrawRenderers(renderingData_.cullResults, step == kDrawOpaques ? opaque : transparent, filter,
                          step == kDrawOpaques ? "DrawOpaqueObjects" : "DrawTransparentObjects");
}

}  // namespace Engine

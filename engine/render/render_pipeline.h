#pragma once
// RenderPipeline: the render module. Once per frame (the Render stage) it renders every active
// camera of the loaded scenes in depth order with the renderer its pipeline asset (the current
// quality level's, else the default) assigns to it:
//   1. every feature of the renderer is created once (before its first frame), the active ones
//      add their passes; the passes are sorted stably by
//      injection point;
//   2. the camera's targets are set and cleared; the built-in steps (opaques after 250, the
//      transparents after 450, the copy into the camera's own target before 1000) run between
//      the passes, each pass getting OnCameraSetup, Configure and Execute;
//   3. every pass gets OnCameraCleanup, then FrameCleanup; the camera's leftover temporaries are
//      released.
// Before the cameras it sets the shader clock "_Time" = (t / 20, t, 2t, 3t) from the level time t
// (Time::time, which pauses with a time scale of 0).
// A camera renders into its target texture, else into the screen texture. It draws through an
// intermediate colour texture only when its render scale is not 1.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/rendering_data.h"
#include "engine/render/rt_handle.h"
#include "engine/render/scriptable_renderer.h"

namespace Engine {

class Runtime;
class ScriptableRenderContext;
class ScriptableRenderPass;

class RenderPipeline {
public:
    RenderPipeline();
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    // Renders at the runtime's Render stage from now until Uninstall or destruction.
    void Install(Runtime& runtime);
    void Uninstall();

    // Renders one frame of every active camera (what the Render stage calls).
    void Render();
    // Renders one camera with the current pipeline asset.
    void RenderCamera(Camera& camera);

    // The back buffer: what cameras without a target texture rendered, at the screen's size.
    RenderTexture* screenTexture() const { return screen_.rt(); }
    RenderDevice& device() { return device_; }
    FrameLog& log() { return device_.log(); }
    // The renderer of a renderer data object (made on first use).
    ScriptableRenderer& RendererFor(ScriptableRendererData& data);

    // The running pipeline (the last one installed), or null.
    static RenderPipeline* current();

private:
    struct CameraTargets {
        Ref<Camera> camera;
        RTHandle color;
        RTHandle depth;
    };
    ScriptableRendererData* RendererDataOf(const Camera& camera, RenderPipelineAsset& asset) const;
    void Cull(Camera& camera);
    void RunPass(ScriptableRenderPass& pass, ScriptableRenderContext& context);
    void RunBuiltIn(int step, ScriptableRenderContext& context, Camera& camera, RenderTexture* own);
    void DisposeFeatures();

    RenderDevice device_;
    RTHandle screen_;
    RenderingData renderingData_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::unordered_map<int, CameraTargets> targets_;
    std::unordered_map<int, std::unique_ptr<ScriptableRenderer>> renderers_by_data_;
    std::vector<Ref<ScriptableRendererFeature>> created_;
    Runtime* runtime_ = nullptr;
    uint64_t hook_ = 0;
};

}  // namespace Engine

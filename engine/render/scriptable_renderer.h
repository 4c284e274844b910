#pragma once
// ScriptableRenderer: the renderer of one renderer data object. Per camera its features enqueue
// passes; the renderer knows the camera's colour and depth targets while the camera renders.
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer_data.h"

namespace Engine {

class ScriptableRenderPass;

class ScriptableRenderer {
public:
    explicit ScriptableRenderer(ScriptableRendererData* data) : data_(data) { activePasses_.reserve(16); }

    ScriptableRendererData* data() const { return data_.Get(); }
    void EnqueuePass(ScriptableRenderPass* pass) {
        if (pass) activePasses_.push_back(pass);
    }
    const std::vector<ScriptableRenderPass*>& activePasses() const { return activePasses_; }
    std::vector<ScriptableRenderPass*>& activePasses() { return activePasses_; }

    // The texture the camera image is drawn into (an intermediate texture or the camera's own
    // target) and its depth attachment, for the camera being rendered.
    RenderTargetIdentifier cameraColorTarget() const { return cameraColorTarget_; }
    RenderTargetIdentifier cameraDepthTarget() const { return cameraDepthTarget_; }
    void SetCameraTargets(RenderTargetIdentifier color, RenderTargetIdentifier depth) {
        cameraColorTarget_ = color;
        cameraDepthTarget_ = depth;
    }

private:
    Ref<ScriptableRendererData> data_;
    std::vector<ScriptableRenderPass*> activePasses_;
    RenderTargetIdentifier cameraColorTarget_, cameraDepthTarget_;
};

}  // namespace Engine

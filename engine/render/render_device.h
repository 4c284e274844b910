#pragma once
// RenderDevice: the CPU "GPU". It executes command buffers on float render textures: blits run
// the material's blit program (a plain copy without one), copies copy, clears fill, globals and
// keywords go to Shader, temporaries come from its pool and are bound globally while they exist,
// compute parameters reach the compute shader and dispatches are recorded. Everything it executes
// goes to its frame log. Main thread only; blit programs spread rows over oneTBB workers.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/command_buffer.h"
#include "engine/render/drawing.h"
#include "engine/render/frame_log.h"
#include "engine/render/render_target.h"
#include "engine/render/render_texture_pool.h"

namespace Engine {

class RenderDevice {
public:
    RenderDevice() = default;
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // The camera being rendered: its own target (the screen texture or its target texture) and
    // the colour and depth targets the renderer draws into.
    void BeginCamera(Camera* camera, RenderTexture* ownTarget, RenderTexture* colorTarget,
                     RenderTexture* depthTarget);
    // Releases the temporaries the camera's passes left.
    void EndCamera();

    void Execute(const CommandBuffer& buffer);
    // Draws the renderers that pass the filter, with the first requested pass tag their material
    // offers, in the requested order, into the current target (headless: recorded, not shaded).
    void DrawRenderers(std::string_view label, const CullingResults& culling, const DrawingSettings& drawing,
                       const FilteringSettings& filtering);

    // The texture a target names now (null when it names nothing).
    RenderTexture* Resolve(const RenderTargetIdentifier& target) const;
    RenderTexture* currentColorTarget() const { return currentColor_; }
    RenderTexture* currentDepthTarget() const { return currentDepth_; }
    // The temporary obtained under `id` for the current camera, or null.
    RenderTexture* Temporary(int id) const;

    FrameLog& log() { return log_; }
    RenderTexturePool& pool() { return pool_; }

private:
    void Run(const Command& c);
    void Blit(const Command& c);
    void ReleaseTemporary(int id);

    Camera* camera_ = nullptr;
    RenderTexture* ownTarget_ = nullptr;
    RenderTexture* colorTarget_ = nullptr;
    RenderTexture* depthTarget_ = nullptr;
    RenderTexture* currentColor_ = nullptr;
    RenderTexture* currentDepth_ = nullptr;
    std::vector<std::pair<int, RenderTexture*>> temporaries_;
    std::vector<MeshRenderer*> sorted_;
    std::vector<Vector4> scratch_;
    RenderTexturePool pool_;
    FrameLog log_;
};

}  // namespace Engine

/*
 * Draws the renderers that match a queue range, layer mask and list of shader tags. Create settles
 * the derived settings and builds the pass, AddRenderPasses picks the cameras by view type,
 * OnCameraSetup chooses the target, and Execute clears it if needed and draws. With a CameraColor
 * destination no target is configured and nothing is cleared, so the objects are added to the
 * existing image.
 */
#include "kestrune/rendering/features/custom_pass.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {

// Filter, tags, object type and event are copied here and need another Create to change. The
// destination settings are read through the reference for each camera.
CustomPass::Pass::Pass(std::string_view name, Settings& s)
    : settings(s), objectType(s.filterSettings.RenderObjectType) {
    profilingName = name;
    renderPassEvent = s.Event;
    filter.renderQueueRange = s.renderQueueRange;
    filter.layerMask = s.filterSettings.LayerMask;
    for (const std::string& tag : s.filterSettings.PassNames) drawing.shaderPassNames.emplace_back(tag);
}

void CustomPass::Pass::OnCameraSetup(Engine::CommandBuffer&, const Engine::RenderingData& renderingData) {
    Engine::RenderTextureDescriptor desc =
        Rendering::DownSampled(renderingData.cameraData.cameraTargetDescriptor, settings.downSample);
    desc.depthBufferBits = 0;
    desc.colorFormat = settings.dstFormat;
    if (settings.dstType == Settings::Target::CameraColor) return;
    colorHandle.ReAllocateIfNeeded(desc, settings.filterMode, Engine::TextureWrapMode::Repeat,
                                   settings.dstName);
    // Sharing the camera's depth lets objects already drawn there hide the ones drawn into this
    // texture.
    if (settings.writeDefaultDepth)
        ConfigureTarget(colorHandle.identifier(), renderingData.cameraData.renderer->cameraDepthTarget());
    else
        ConfigureTarget(colorHandle.identifier());
}

void CustomPass::Pass::Execute(Engine::ScriptableRenderContext& context,
                               const Engine::RenderingData& renderingData) {
    // All falls into the second branch, so a mixed set is sorted as opaque.
    drawing.sorting = objectType == ::Kestrune::RenderObjectType::Transparent
                          ? Engine::SortingCriteria::CommonTransparent
                          : Engine::SortingCriteria::CommonOpaque;
    if (renderingData.cameraData.isPreviewCamera) return;
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    {
        Engine::ProfilingScope scope(*cmd, profilingName);
        if (settings.dstType == Settings::Target::Texture) {
            // Clears colour but not depth, because the depth buffer bound may be the camera's own.
            cmd->ClearRenderTarget(false, true, Engine::Color(0, 0, 0, 0));
            if (settings.setGlobalProperty)
                cmd->SetGlobalTexture(Engine::Shader::PropertyToID(settings.dstName),
                                      colorHandle.identifier());
        }
        // Sends the clear, the global binding and the opening profiling marker ahead of the draws,
        // which go through the context and not this buffer. Clearing it afterwards keeps the final
        // execution from repeating them; only the closing marker is left.
        context.ExecuteCommandBuffer(*cmd);
        cmd->Clear();
        context.DrawRenderers(renderingData.cullResults, drawing, filter, profilingName);
    }
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void CustomPass::Create() {
    // An Event of 100, for example, becomes 150, and the raised value stays in the settings.
    if (settings.Event < Engine::RenderPassEvent::BeforeRenderingPrePasses)
        settings.Event = Engine::RenderPassEvent::BeforeRenderingPrePasses;
    // Must precede the construction of the pass, which copies this range into its filter.
    settings.renderQueueRange = {settings.limitQueueRange.x, settings.limitQueueRange.y};
    _pass = std::make_unique<Pass>(name(), settings);
}

void CustomPass::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) {
    if (!_pass) return;
    const bool sceneView = renderingData.cameraData.isSceneViewCamera;
    if (settings.sceneViewOnly && !sceneView) return;
    // With both flags set, one test or the other rejects every camera.
    if (settings.gameViewOnly && sceneView) return;
    _pass->renderer = &renderer;
    renderer.EnqueuePass(_pass.get());
}

void CustomPass::Dispose() {
    if (_pass) _pass->colorHandle.Release();
}

}  // namespace Kestrune

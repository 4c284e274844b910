/*
 * Sends the camera colour through a material into a temporary texture and then copies it back,
 * since a single blit can't reliably read and write the same target. AddRenderPasses gives the
 * pass its renderer and current event before enqueuing it, Execute records both blits, and
 * FrameCleanup decides whether the temporary outlives the frame.
 */
#include "kestrune/rendering/features/blit_feature.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "kestrune/rendering/features/uber_post_feature.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {

BlitPass::BlitPass(BlitSettings& s) : settings(s) {
    profilingName = "Blit";
    renderPassEvent = s.Event;
}

void BlitPass::Execute(Engine::ScriptableRenderContext& context, const Engine::RenderingData& renderingData) {
    Engine::Material* mat = settings.blitMaterial.Get();
    // The renderer pointer is null until AddRenderPasses sets it, so a pass executed before that
    // draws nothing.
    if (renderingData.cameraData.isPreviewCamera || !mat || !renderer) return;
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get("Blit");
    cmd->Clear();
    Engine::RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.depthBufferBits = 0;
    const Engine::RenderTargetIdentifier source = renderer->cameraColorTarget();
    temporaryColor.Acquire(desc, Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Clamp,
                           "_TemporaryColorTexture");
    cmd->Blit(source, temporaryColor.identifier(), mat, settings.blitMaterialPassIndex);
    // Without a material this is a plain copy, so the effect is applied just once.
    cmd->Blit(temporaryColor.identifier(), source);
    drewIntoOwnTarget_ = !renderingData.cameraData.usesIntermediateTexture;
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void BlitPass::FrameCleanup(Engine::CommandBuffer&) {
    if (drewIntoOwnTarget_) temporaryColor.Release();
}

void Blit::Create() {
    settings.blitMaterialPassIndex =
        ClampShaderPassIndex(settings.blitMaterialPassIndex, settings.blitMaterial.Get());
    _pass = std::make_unique<BlitPass>(settings);
}

void Blit::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    if (!settings.blitMaterial) {
        Rendering::WarnMissingMaterial("Blit");
        return;
    }
    // The constructor copied Event once; copying it again here lets a changed setting take effect
    // without another Create.
    _pass->renderPassEvent = settings.Event;
    _pass->renderer = &renderer;
    renderer.EnqueuePass(_pass.get());
}

void Blit::Dispose() {
    // FrameCleanup keeps the temporary when the camera has an intermediate texture, so it has to
    // be given back here.
    if (_pass) _pass->temporaryColor.Release();
}

}  // namespace Kestrune

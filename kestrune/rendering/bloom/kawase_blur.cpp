/*
 * Blurs the camera's image by bouncing it between two smaller textures. Create copies the settings
 * into a pass, AddRenderPasses points that pass at the camera target and queues it, Configure
 * sizes the two textures, and Execute records the blits. The feature owns the pass and hands the
 * renderer a raw pointer, so it must outlive the renderer's use of it.
 */
#include "kestrune/rendering/bloom/kawase_blur.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/passes/feature_support.h"
#include "kestrune/rendering/passes/kawase_filter.h"

namespace Kestrune {

void KawaseBlur::Pass::Configure(Engine::CommandBuffer&,
                                 const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    // Both textures share one descriptor, so the blur can read and write them in turn at the same
    // size.
    Engine::RenderTextureDescriptor desc = Rendering::DownSampled(cameraTextureDescriptor, downsample);
    desc.colorFormat = Engine::RenderTextureFormat::ARGB32;
    tmpBlurRT1.ReAllocateIfNeeded(desc, Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Repeat,
                                  "tmpBlurRT1");
    tmpBlurRT2.ReAllocateIfNeeded(desc, Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Repeat,
                                  "tmpBlurRT2");
    ConfigureTarget(tmpBlurRT2.identifier());
}

void KawaseBlur::Pass::Execute(Engine::ScriptableRenderContext& context, const Engine::RenderingData&) {
    Engine::Material* material = blurMaterial.Get();
    if (!material) {
        Rendering::WarnOnce(
            warned_, "KawaseBlur '" + profilingName + "' has no blur material; the blur is not drawn.");
        return;
    }
    warned_ = false;
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    // The last blit reads tmpBlurRT1, so this relies on the helper leaving its newest image under
    // that handle, whatever the number of passes.
    Rendering::RecordKawaseBlur(*cmd, source, material, passes, tmpBlurRT1, tmpBlurRT2);
    if (copyToFramebuffer) {
        cmd->Blit(tmpBlurRT1.identifier(), source, material);
    } else {
        cmd->Blit(tmpBlurRT1.identifier(), tmpBlurRT2.identifier(), material);
        // The last blit does not touch the source on this path; the blur reaches other shaders
        // through the global name.
        cmd->SetGlobalTexture(Engine::Shader::PropertyToID(targetName), tmpBlurRT2.identifier());
    }
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void KawaseBlur::Create() {
    // The settings are copied, so a later change to them has no effect until Create runs again.
    _pass = std::make_unique<Pass>(name());
    _pass->blurMaterial = settings.blurMaterial;
    _pass->passes = settings.blurPasses;
    _pass->downsample = Rendering::DownSampleFactor(settings.downsample);
    _pass->copyToFramebuffer = settings.copyToFramebuffer;
    _pass->targetName = settings.targetName;
    _pass->renderPassEvent = settings.renderPassEvent;
}

void KawaseBlur::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    _pass->source = Engine::RenderTargetIdentifier::CameraTarget();
    renderer.EnqueuePass(_pass.get());
}

void KawaseBlur::Dispose() {
    if (!_pass) return;
    _pass->tmpBlurRT1.Release();
    _pass->tmpBlurRT2.Release();
}

}  // namespace Kestrune

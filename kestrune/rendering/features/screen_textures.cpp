/*
 * Provides two renderer features that publish textures for later shaders. CustomScreenTexture runs
 * the camera image through a material into a temporary target and can write the result back;
 * CustomShadingTexture draws filtered scene objects into a target it keeps between frames. In
 * both, Create builds the pass, AddRenderPasses fills in per-frame state and queues it, and
 * Configure prepares the target before Execute uses it. Settings copied in a pass constructor
 * change only when Create runs again.
 */
#include "kestrune/rendering/features/screen_textures.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {

// The pass event is copied here, unlike the other settings, which are read through the reference
// each frame.
CustomScreenTexture::Pass::Pass(std::string_view name, Settings& s) : settings(s) {
    profilingName = name;
    renderPassEvent = s.renderPassEvent;
}

void CustomScreenTexture::Pass::Configure(Engine::CommandBuffer& cmd,
                                          const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    if (settings.copyToFrameBuffer) grabId = Engine::Shader::PropertyToID(settings.grabTextureName);
    targetId = Engine::Shader::PropertyToID(settings.targetName);
    Engine::RenderTextureDescriptor desc =
        Rendering::DownSampled(cameraTextureDescriptor, settings.downSample);
    desc.colorFormat = Engine::RenderTextureFormat::ARGB32;
    desc.depthBufferBits = 0;
    desc.mipCount = settings.mipmapCount;
    // A mipmapCount of zero turns mipmaps off altogether.
    desc.useMipMap = settings.mipmapCount > 0;
    cmd.GetTemporaryRT(targetId, desc, Engine::FilterMode::Bilinear);
}

void CustomScreenTexture::Pass::Execute(Engine::ScriptableRenderContext& context,
                                        const Engine::RenderingData& renderingData) {
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    Engine::RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.depthBufferBits = 0;
    // The copy is recorded before any blit, so the grab texture holds the image as it was before
    // the write-back below changes the source.
    if (settings.copyToFrameBuffer) {
        cmd->GetTemporaryRT(grabId, desc, Engine::FilterMode::Bilinear);
        cmd->CopyTexture(source, Engine::RenderTargetIdentifier::Temporary(grabId));
    }
    if (Engine::Material* material = settings.material.Get()) {
        const auto result = Engine::RenderTargetIdentifier::Temporary(targetId);
        cmd->Blit(source, result, material, settings.usePass);
        // The write-back needs a second material as well as the flag. It reads the finished
        // result, so source is never read and written in one blit.
        if (settings.copyToFrameBuffer)
            if (Engine::Material* grab = settings.grabMaterial.Get())
                cmd->Blit(result, source, grab, settings.frameBufferUsePass);
    }
    // Runs even without a material, so the listed textures are published regardless.
    for (const GlobalRenderTexture& g : settings.globalRenderTextures)
        cmd->SetGlobalTexture(Engine::Shader::PropertyToID(g.name),
                              Engine::RenderTargetIdentifier::Of(g.rt.Get()));
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void CustomScreenTexture::Create() {
    _pass = std::make_unique<Pass>(name(), settings);
}

void CustomScreenTexture::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    _pass->source = Engine::RenderTargetIdentifier::CameraTarget();
    renderer.EnqueuePass(_pass.get());
}

// The material, layer mask and queue range are captured now, whereas size, format and pass index
// are read later from the settings.
CustomShadingTexture::Pass::Pass(std::string_view name, Settings& s, Engine::RenderQueueRange queues)
    : settings(s), material(s.material) {
    profilingName = name;
    renderPassEvent = Engine::RenderPassEvent::AfterRenderingPrePasses;
    filter.renderQueueRange = queues;
    filter.layerMask = s.layerMask;
    drawing.sorting = Engine::SortingCriteria::CommonOpaque;
}

void CustomShadingTexture::Pass::Configure(Engine::CommandBuffer&,
                                           const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    Engine::RenderTextureDescriptor desc =
        Rendering::DownSampled(cameraTextureDescriptor, settings.downSample);
    desc.depthBufferBits = 32;
    desc.colorFormat = settings.format;
    // The target persists across frames and is replaced only when its description no longer fits,
    // which is why Dispose has to release it.
    destination.ReAllocateIfNeeded(desc, settings.filterMode, Engine::TextureWrapMode::Repeat,
                                   settings.sampleTextureName);
    ConfigureTarget(destination.identifier());
    ConfigureClear(Engine::ClearFlag::All, Engine::Color(0, 0, 0, 1));
}

void CustomShadingTexture::Pass::Execute(Engine::ScriptableRenderContext& context,
                                         const Engine::RenderingData& renderingData) {
    if (renderingData.cameraData.isPreviewCamera) return;
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    context.ExecuteCommandBuffer(*cmd);
    // Emptied so that the second submission carries only the global texture binding.
    cmd->Clear();
    Engine::Material* m = material.Get();
    // Assigned even when null, which clears an override left from an earlier frame and lets
    // objects draw with their own materials.
    drawing.overrideMaterial = m;
    if (m) {
        drawing.enableInstancing = m->enableInstancing;
        drawing.overrideMaterialPassIndex = settings.usePassIndex;
    }
    drawing.enableDynamicBatching = renderingData.supportsDynamicBatching;
    // Drawing goes through the context, not the buffer, so the texture is bound globally only
    // after the draw has been issued.
    context.DrawRenderers(renderingData.cullResults, drawing, filter, profilingName);
    cmd->SetGlobalTexture(Engine::Shader::PropertyToID(settings.sampleTextureName), destination.identifier());
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void CustomShadingTexture::Create() {
    _pass = std::make_unique<Pass>(
        name(), settings, Engine::RenderQueueRange{settings.limitQueueRange.x, settings.limitQueueRange.y});
}

void CustomShadingTexture::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    _pass->renderer = &renderer;
    // The tag is read every frame; a changed one replaces the old.
    auto& tags = _pass->drawing.shaderPassNames;
    // Avoids rebuilding the list when the tag is unchanged, and always leaves exactly one entry.
    if (tags.size() != 1 || tags[0].name != settings.drawLightMode)
        tags.assign(1, Engine::ShaderTagId(settings.drawLightMode));
    renderer.EnqueuePass(_pass.get());
}

void CustomShadingTexture::Dispose() {
    if (_pass) _pass->destination.Release();
}

}  // namespace Kestrune

/*
 * Sends the camera colour through one material pass and keeps that pass supplied with its texture.
 * Create builds the pass and fixes its shader pass index, AddRenderPasses queues it, Configure
 * takes one texture, Execute records the blits and OnCameraCleanup gives the texture back.
 * Configure and Execute both branch on settings.destination, so the setting must not change
 * between them.
 */
#include "kestrune/rendering/features/uber_post_feature.h"

#include <algorithm>

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {

// A material with 3 passes gives an upper bound of 2, so 7 becomes 2 and -5 becomes -1. With no
// passes the bound is -1, which still meets std::clamp's need for low <= high.
int ClampShaderPassIndex(int index, const Engine::Material* material) {
    const int upper = material ? material->passCount() - 1 : 1;
    return std::clamp(index, -1, upper);
}

UberPostFeature::Pass::Pass(UberPostSettings& s) : settings(s) {
    profilingName = s.profilerTag;
}

void UberPostFeature::Pass::Configure(Engine::CommandBuffer&,
                                      const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    Engine::RenderTextureDescriptor desc = cameraTextureDescriptor;
    desc.depthBufferBits = 0;
    if (settings.destination == UberPostSettings::Target::Texture)
        destination.Acquire(desc, Engine::FilterMode::Point, Engine::TextureWrapMode::Repeat,
                            settings.targetTextureName);
    else
        temporaryColor.Acquire(desc, filterMode, Engine::TextureWrapMode::Repeat,
                               "_UberPostTempColorTexture");
}

void UberPostFeature::Pass::Execute(Engine::ScriptableRenderContext& context,
                                    const Engine::RenderingData& renderingData) {
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(settings.profilerTag);
    Engine::Material* material = settings.material.Get();
    if (!renderingData.cameraData.isPreviewCamera && material) {
        const Engine::RenderTargetIdentifier source = renderingData.cameraData.renderer->cameraColorTarget();
        Engine::ProfilingScope scope(*cmd, settings.profilerTag);
        if (settings.destination == UberPostSettings::Target::Texture) {
            cmd->Blit(source, destination.identifier(), material, passIndex);
        } else {
            // Two blits, because reading and writing one texture in the same draw gives undefined
            // results.
            cmd->Blit(source, temporaryColor.identifier(), material, passIndex);
            cmd->Blit(temporaryColor.identifier(), source);
        }
    }
    // Reached on the skipped path too, so the buffer taken from the pool goes back either way.
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

// Releases both without looking at destination, so a change of that setting after Configure leaves
// nothing held.
void UberPostFeature::Pass::OnCameraCleanup(Engine::CommandBuffer&) {
    temporaryColor.Release();
    destination.Release();
}

void UberPostFeature::Create() {
    // The clamped value is written back into the settings. The pass gets its index here, so a
    // later edit of shaderPassIndex waits for the next Create, whereas destination is read live.
    settings.shaderPassIndex = ClampShaderPassIndex(settings.shaderPassIndex, settings.material.Get());
    _pass = std::make_unique<Pass>(settings);
    _pass->passIndex = settings.shaderPassIndex;
}

void UberPostFeature::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    if (!settings.material) {
        Rendering::WarnMissingMaterial("UberPostFeature");
        return;
    }
    _pass->renderer = &renderer;
    _pass->renderPassEvent = settings.Event;
    renderer.EnqueuePass(_pass.get());
}

void UberPostFeature::Dispose() {
    if (!_pass) return;
    _pass->temporaryColor.Release();
    _pass->destination.Release();
}

}  // namespace Kestrune

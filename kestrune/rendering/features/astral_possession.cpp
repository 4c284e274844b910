/*
 * Blurs a silhouettes texture and composites the result over the camera image in one render pass.
 * The feature builds the pass from its settings in Create and hands it the current renderer when
 * queueing it; Configure then prepares the blur targets and the silhouettes id that Execute
 * depends on. Execute records the whole chain into a pooled command buffer: copy the camera, blur,
 * publish the globals, composite. The two blur targets persist between frames until Dispose, while
 * the camera copy is released in FrameCleanup.
 */
#include "kestrune/rendering/features/astral_possession.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/passes/feature_support.h"
#include "kestrune/rendering/passes/kawase_filter.h"

namespace Kestrune {
namespace {

int CameraColorId() {
    static const int id = Engine::Shader::PropertyToID("_AstralPossession_CameraColor");
    return id;
}

}  // namespace

// The pass keeps a reference to the settings, which must outlive it; the feature owns both.
// Materials and event are taken here, so changing them needs another Create, whereas texture names
// and flow strength are read from the settings on later calls.
AstralPossession::Pass::Pass(std::string_view name, Settings& s)
    : settings(s), blurMaterial(s.blurMaterial), blitMaterial(s.blitMaterial) {
    profilingName = name;
    renderPassEvent = s.Event;
}

void AstralPossession::Pass::Configure(Engine::CommandBuffer&,
                                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    Engine::RenderTextureDescriptor desc = Rendering::DownSampled(cameraTextureDescriptor, downsample);
    // The blur targets hold colour only, so the depth buffer taken over from the camera's
    // descriptor is dropped.
    desc.depthBufferBits = 0;
    desc.colorFormat = Engine::RenderTextureFormat::ARGB32;
    // Resolved on each Configure, so a changed name takes effect; until the first call the id is
    // -1.
    silhouettesId = Engine::Shader::PropertyToID(settings.silhouettesMap);
    tmpBlurRT1.ReAllocateIfNeeded(desc, Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Repeat,
                                  "tmpBlurRT1");
    tmpBlurRT2.ReAllocateIfNeeded(desc, Engine::FilterMode::Bilinear, Engine::TextureWrapMode::Repeat,
                                  "tmpBlurRT2");
    ConfigureTarget(tmpBlurRT2.identifier());
}

void AstralPossession::Pass::Execute(Engine::ScriptableRenderContext& context,
                                     const Engine::RenderingData& renderingData) {
    static const int flowModel = Engine::Shader::PropertyToID("_FlowModel");
    Engine::Material* blur = blurMaterial.Get();
    Engine::Material* blit = blitMaterial.Get();
    if (!blur || !blit) {
        Rendering::WarnOnce(warned_,
                            "AstralPossession '" + profilingName +
                                "' is missing its blur or blit material; the silhouette is not drawn.");
        return;
    }
    // Both materials are present again, so a later loss can be reported anew.
    warned_ = false;
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    Engine::RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.depthBufferBits = 0;
    const Engine::RenderTargetIdentifier source = renderer->cameraColorTarget();
    const auto cameraCopy = Engine::RenderTargetIdentifier::Temporary(CameraColorId());
    cmd->GetTemporaryRT(CameraColorId(), desc, Engine::FilterMode::Bilinear);
    // The composite writes to the camera target, and a draw should not sample the texture it
    // renders into, so it reads from this copy.
    cmd->CopyTexture(source, cameraCopy);

    Rendering::RecordKawaseBlur(*cmd, Engine::RenderTargetIdentifier::Temporary(silhouettesId), blur, passes,
                                tmpBlurRT1, tmpBlurRT2);
    // One more blur step moves the result from the first target into the second, which is the one
    // published as the soul map.
    cmd->Blit(tmpBlurRT1.identifier(), tmpBlurRT2.identifier(), blur);
    cmd->SetGlobalTexture(Engine::Shader::PropertyToID(settings.soulMap), tmpBlurRT2.identifier());
    cmd->SetGlobalFloat(flowModel, settings.floatModelIntensity);
    // Recorded after both globals are set, so the composite material draws with this frame's soul
    // map and flow strength.
    cmd->Blit(cameraCopy, source, blit, 0);
    context.ExecuteCommandBuffer(*cmd);
    // Returned to the pool only after its commands have been passed to the context.
    Engine::CommandBufferPool::Release(cmd);
}

void AstralPossession::Pass::FrameCleanup(Engine::CommandBuffer& cmd) {
    // Only the camera copy is this pass's; the silhouettes texture belongs to the pass that made
    // it and ends with the camera.
    cmd.ReleaseTemporaryRT(CameraColorId());
}

// Builds a new pass on each call, replacing the previous one. Blur count and downsample are copied
// here, so edits to them wait for the next Create.
void AstralPossession::Create() {
    _pass = std::make_unique<Pass>(name(), settings);
    _pass->passes = settings.blurProperties.blurPasses;
    _pass->downsample = Rendering::DownSampleFactor(settings.blurProperties.downsample);
}

void AstralPossession::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    // Execute reads the camera target through this pointer, so it has to be set before the pass
    // runs. The renderer receives a plain pointer as well; ownership of the pass stays with the
    // feature.
    _pass->renderer = &renderer;
    renderer.EnqueuePass(_pass.get());
}

// Frees the two blur targets but keeps the pass object. Before the first Create there is nothing
// to release.
void AstralPossession::Dispose() {
    if (!_pass) return;
    _pass->tmpBlurRT1.Release();
    _pass->tmpBlurRT2.Release();
}

}  // namespace Kestrune

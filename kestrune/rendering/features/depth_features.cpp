/*
 * Two features that render scene geometry into textures for later shaders to sample. In each,
 * Configure prepares and clears a target of the camera's size, and Execute draws the filtered
 * renderers and publishes the texture under a fixed global name. They differ in lifetime: the
 * depth-only texture is held in a handle until Dispose, while the depth-normals texture is taken
 * from a pool and returned at frame clean-up.
 */
#include "kestrune/rendering/features/depth_features.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"

namespace Kestrune {

// The filter, tags and event are copied at construction, so later changes to them need another
// Create; textureName is read at each Configure.
DepthOnlyFeature::Pass::Pass(DepthOnlySettings& s) : settings(s) {
    profilingName = s.profilerTag;
    renderPassEvent = s.passEvent;
    filter.renderQueueRange = s.filterSettings.RenderQueueRange;
    filter.layerMask = s.filterSettings.LayerMask;
    // An empty list falls back to the DepthOnly tag, since without a tag no shader pass would be
    // selected.
    if (s.filterSettings.PassNames.empty())
        drawing.shaderPassNames.emplace_back("DepthOnly");
    else
        for (const std::string& tag : s.filterSettings.PassNames) drawing.shaderPassNames.emplace_back(tag);
    drawing.sorting = Engine::SortingCriteria::CommonOpaque;
}

void DepthOnlyFeature::Pass::Configure(Engine::CommandBuffer&,
                                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    Engine::RenderTextureDescriptor desc = cameraTextureDescriptor;
    // The descriptor is a local copy, so switching it to a depth format doesn't affect the
    // camera's own target.
    desc.colorFormat = Engine::RenderTextureFormat::Depth;
    desc.depthBufferBits = depthBits;
    depthTexture.ReAllocateIfNeeded(desc, Engine::FilterMode::Point, Engine::TextureWrapMode::Repeat,
                                    settings.textureName);
    ConfigureTarget(depthTexture.identifier());
    ConfigureClear(Engine::ClearFlag::All, Engine::Color(0, 0, 0, 1));
}

void DepthOnlyFeature::Pass::Execute(Engine::ScriptableRenderContext& context,
                                     const Engine::RenderingData& renderingData) {
    static const int published = Engine::Shader::PropertyToID("_CameraDepthTransparentTexture");
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    {
        Engine::ProfilingScope scope(*cmd, profilingName);
        // Opens the profiling marker before the draws, which are issued through the context. The
        // buffer is then emptied so that the last execution carries only the closing marker.
        context.ExecuteCommandBuffer(*cmd);
        cmd->Clear();
        // Set directly on Shader and not recorded in the buffer. The global name is fixed,
        // whatever settings.textureName says; that setting only names the allocated texture.
        Engine::Shader::SetGlobalTexture(published, depthTexture.rt());
        context.DrawRenderers(renderingData.cullResults, drawing, filter, profilingName);
    }
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void DepthOnlyFeature::Create() {
    if (settings.passEvent < Engine::RenderPassEvent::BeforeRenderingPrePasses)
        settings.passEvent = Engine::RenderPassEvent::BeforeRenderingPrePasses;
    auto& f = settings.filterSettings;
    // The pass constructor copies this range, so it has to be computed first. Limits of 2501 and
    // 3000 select queues 2501 to 3000, both included.
    f.RenderQueueRange = {f.renderQueueRange.x, f.renderQueueRange.y};
    _pass = std::make_unique<Pass>(settings);
}

void DepthOnlyFeature::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (_pass) renderer.EnqueuePass(_pass.get());
}

void DepthOnlyFeature::Dispose() {
    if (_pass) _pass->depthTexture.Release();
}

// The material pointer is borrowed: the feature owns the material and has to keep it alive as long
// as this pass can draw.
CameraDepthNormalsTexture::Pass::Pass(int32_t layerMask, Engine::Material* m) : material(m) {
    profilingName = "CameraDepthNormalsTexture";
    renderPassEvent = Engine::RenderPassEvent::AfterRenderingPrePasses;
    filter.renderQueueRange = Engine::RenderQueueRange::opaque();
    filter.layerMask = layerMask;
    drawing.sorting = Engine::SortingCriteria::CommonOpaque;
    // Replaces each renderer's own material, so all of them write depth and normals whatever they
    // normally look like.
    drawing.overrideMaterial = m;
}

void CameraDepthNormalsTexture::Pass::Configure(
    Engine::CommandBuffer&, const Engine::RenderTextureDescriptor& cameraTextureDescriptor) {
    Engine::RenderTextureDescriptor desc = cameraTextureDescriptor;
    desc.depthBufferBits = 32;
    desc.colorFormat = Engine::RenderTextureFormat::ARGB32;
    // A texture still held is used again, which avoids taking a second one from the pool before
    // the first is returned.
    if (!destination)
        destination.Acquire(desc, Engine::FilterMode::Point, Engine::TextureWrapMode::Repeat,
                            "_CameraDepthNormalsTexture");
    ConfigureTarget(destination.identifier());
    ConfigureClear(Engine::ClearFlag::All, Engine::Color(0, 0, 0, 1));
}

void CameraDepthNormalsTexture::Pass::Execute(Engine::ScriptableRenderContext& context,
                                              const Engine::RenderingData& renderingData) {
    static const int published = Engine::Shader::PropertyToID("_CameraDepthNormalsTexture");
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    context.ExecuteCommandBuffer(*cmd);
    cmd->Clear();
    context.DrawRenderers(renderingData.cullResults, drawing, filter, profilingName);
    // Recorded after the draw call and executed below, so the global name is bound once the draws
    // have been issued.
    cmd->SetGlobalTexture(published, destination.identifier());
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void CameraDepthNormalsTexture::Pass::FrameCleanup(Engine::CommandBuffer&) {
    // Empties destination, so the next Configure takes a new texture with that camera's
    // descriptor.
    destination.Release();
}

void CameraDepthNormalsTexture::Create() {
    _material = std::make_unique<Engine::Material>("Hidden/Renderfeature/DepthNormal");
    _material->SetName("Hidden/Renderfeature/DepthNormal");
    // Built after the material because the pass stores its raw pointer, and rebuilt along with it
    // so that it never keeps a pointer to the replaced one.
    _pass = std::make_unique<Pass>(settings.layerMask, _material.get());
}

void CameraDepthNormalsTexture::AddRenderPasses(Engine::ScriptableRenderer& renderer,
                                                Engine::RenderingData&) {
    if (!_pass) return;
    // The pass starts with no tags. The test adds the default once instead of once per camera, and
    // leaves tags set beforehand as they are.
    if (_pass->drawing.shaderPassNames.empty())
        _pass->drawing.shaderPassNames.emplace_back("UniversalForward");
    renderer.EnqueuePass(_pass.get());
}

void CameraDepthNormalsTexture::Dispose() {
    // Covers a texture taken at Configure that no FrameCleanup has returned.
    if (_pass) _pass->destination.Release();
}

}  // namespace Kestrune

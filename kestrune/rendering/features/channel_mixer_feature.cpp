/*
 * Runs the camera colour through a mixing material, after turning nine percentages into three
 * shader vectors. Execute either goes by way of a temporary texture back into the camera colour,
 * or writes to a texture held by the pass and leaves the camera image alone. Create has to come
 * first, because it builds the pass that AddRenderPasses enqueues. AddRenderPasses also supplies
 * the renderer from which Execute takes its source.
 */
#include "kestrune/rendering/features/channel_mixer_feature.h"

#include "engine/render/command_buffer.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/features/uber_post_feature.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {

// The material, pass index, profiling name and event are copied here, so changes to them in the
// settings reach the pass at the next Create. Mix weights, destination and textureId are read
// through the reference at each Execute.
ChannelMixerPass::ChannelMixerPass(ChannelMixerSettings& s)
    : settings(s), material(s.material), passIndex(s.shaderPassIndex) {
    profilingName = s.profilerTag;
    renderPassEvent = s.Event;
}

void ChannelMixerPass::Execute(Engine::ScriptableRenderContext& context,
                               const Engine::RenderingData& renderingData) {
    static const int red = Engine::Shader::PropertyToID("_ChannelMixerRed");
    static const int green = Engine::Shader::PropertyToID("_ChannelMixerGreen");
    static const int blue = Engine::Shader::PropertyToID("_ChannelMixerBlue");
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(settings.profilerTag);
    cmd->Clear();
    Engine::Material* mat = material.Get();
    if (renderingData.cameraData.isPreviewCamera || !mat) {
        // The buffer was taken from the pool before this test, so the early exit has to return it
        // too.
        Engine::CommandBufferPool::Release(cmd);
        return;
    }
    Engine::RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.depthBufferBits = 0;
    const Engine::RenderTargetIdentifier source = renderer->cameraColorTarget();
    const bool intoColor = settings.destination == ChannelMixerSettings::Target::Color;
    const ColorMixData& c = settings.colorData;
    // Percentages become factors: a red row of 50, 25, 0 is sent as (0.5, 0.25, 0, 0), which turns
    // an input with red 0.8 and green 0.4 into red 0.5.
    mat->SetVector(red, Engine::Vector4(c.redOutRedIn, c.redOutGreenIn, c.redOutBlueIn, 0) / 100.0f);
    mat->SetVector(green, Engine::Vector4(c.greenOutRedIn, c.greenOutGreenIn, c.greenOutBlueIn, 0) / 100.0f);
    mat->SetVector(blue, Engine::Vector4(c.blueOutRedIn, c.blueOutGreenIn, c.blueOutBlueIn, 0) / 100.0f);
    if (Engine::GraphicsSettings::displayNeedsLinearToSrgbBlit())
        mat->EnableKeyword("_LINEAR_TO_SRGB_CONVERSION");
    {
        // The inner block ends the scope before the buffer is executed, so the closing profiling
        // marker is recorded in time.
        Engine::ProfilingScope scope(*cmd, settings.profilerTag);
        if (intoColor) {
            temporaryColor.Acquire(desc, filterMode_, Engine::TextureWrapMode::Repeat,
                                   "_ChannelMixerTempColorTexture");
            cmd->Blit(source, temporaryColor.identifier(), mat, passIndex);
            cmd->Blit(temporaryColor.identifier(), source);
        } else {
            // One blit is enough here, because source and target are different textures.
            destination.ReAllocateIfNeeded(renderingData.cameraData.cameraTargetDescriptor, filterMode_,
                                           Engine::TextureWrapMode::Repeat, settings.textureId);
            cmd->Blit(source, destination.identifier(), mat, passIndex);
        }
    }
    drewIntoOwnTarget_ = !renderingData.cameraData.usesIntermediateTexture;
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ChannelMixerPass::FrameCleanup(Engine::CommandBuffer&) {
    // Drawing straight into the camera's own target: the temporary goes back; with an
    // intermediate texture it stays for the next frame.
    if (drewIntoOwnTarget_) temporaryColor.Release();
}

void ChannelMixerFeature::Create() {
    settings.shaderPassIndex = ClampShaderPassIndex(settings.shaderPassIndex, settings.material.Get());
    _pass = std::make_unique<ChannelMixerPass>(settings);
}

void ChannelMixerFeature::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (!_pass) return;
    if (!settings.material) {
        Rendering::WarnMissingMaterial("ChannelMixerFeature");
        return;
    }
    _pass->renderer = &renderer;
    renderer.EnqueuePass(_pass.get());
}

void ChannelMixerFeature::Dispose() {
    if (!_pass) return;
    // Both textures can outlive a frame: the temporary when an intermediate texture is in use, and
    // destination because FrameCleanup leaves it alone.
    _pass->temporaryColor.Release();
    _pass->destination.Release();
}

}  // namespace Kestrune

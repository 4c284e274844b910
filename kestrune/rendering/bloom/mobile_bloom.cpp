/*
 * Adds bloom to the camera's colour image. Create copies the settings into a pass, AddRenderPasses
 * queues it, and Execute copies the camera colour, shrinks and blurs it in three blits and writes
 * the mix back with a fourth. The amounts travel as global shader values, the intermediate
 * textures through the material. The UV-offset intensity is static and read at execution, so a
 * change reaches existing passes, unlike a change to the settings.
 */
#include "kestrune/rendering/bloom/mobile_bloom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/passes/feature_support.h"

namespace Kestrune {
namespace {

struct Ids {
    int bloomAmount = Engine::Shader::PropertyToID("_BloomAmount");
    int blurAmount = Engine::Shader::PropertyToID("_BlurAmount");
    int bloomThreshold = Engine::Shader::PropertyToID("_BloomThreshold");
    int bloomAdd = Engine::Shader::PropertyToID("_BloomAdd");
    int origBlend = Engine::Shader::PropertyToID("_OrigBlend");
    int blurTemp = Engine::Shader::PropertyToID("_BlurTemp");
    int blurTemp2 = Engine::Shader::PropertyToID("_BlurTemp2");
    int blurTex = Engine::Shader::PropertyToID("_BlurTex");
    int tempCopy = Engine::Shader::PropertyToID("_TempCopy");
    int uvOffsetIntensity = Engine::Shader::PropertyToID("_UVOffsetIntensity");
};

// Built on first use, so the property names are looked up once and not during static
// initialisation.
const Ids& ids() {
    static const Ids i;
    return i;
}

}  // namespace

void MobileBloom::SetRefrectionUVOffsetIntensity(float value) {
    // std::clamp would hand NaN straight through, since both of its comparisons are false for it.
    if (std::isnan(value)) return;
    uvOffsetIntensity = std::clamp(value, 0.0f, 1.0f);
}

MobileBloom::MobileBloomPass::MobileBloomPass(std::string_view name, const MobileBloomSettings& s)
    : material(s.blitMaterial),
      blurAmount(s.BlurAmount),
      bloomAmount(s.BloomAmount),
      bloomThreshold(s.BloomThreshold),
      bloomAdd(s.BloomAdd),
      origBlend(s.OrigBlend) {
    profilingName = name;
    renderPassEvent = s.Event;
}

void MobileBloom::MobileBloomPass::Execute(Engine::ScriptableRenderContext& context,
                                           const Engine::RenderingData& renderingData) {
    using Engine::FilterMode;
    using Engine::TextureWrapMode;
    Engine::Material* mat = material.Get();
    // Tested before the material, so a preview camera neither draws nor sets off the warning.
    if (renderingData.cameraData.isPreviewCamera) return;
    if (!mat) {
        Rendering::WarnOnce(warned_, "MobileBloom '" + profilingName + "' has no blit material; bloom is not drawn.");
        return;
    }
    warned_ = false;
    const Ids& id = ids();
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get(profilingName);
    Engine::RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.depthBufferBits = 0;
    const Engine::RenderTargetIdentifier source = renderingData.cameraData.renderer->cameraColorTarget();

    // The final blit writes to the camera colour, so the image it reads has to be a separate copy;
    // otherwise one texture would be source and target at once.
    tempCopy.ReAllocateIfNeeded(desc, FilterMode::Bilinear, TextureWrapMode::Repeat, "_TempCopy");
    cmd->CopyTexture(source, tempCopy.identifier());
    cmd->SetGlobalFloat(id.blurAmount, blurAmount);
    cmd->SetGlobalFloat(id.bloomAmount, bloomAmount);
    cmd->SetGlobalFloat(id.bloomThreshold, bloomThreshold);
    cmd->SetGlobalFloat(id.bloomAdd, bloomAdd);
    cmd->SetGlobalFloat(id.origBlend, origBlend);
    cmd->SetGlobalFloat(id.uvOffsetIntensity, uvOffsetIntensityValue());

    // Sizes follow the screen and not the camera target. A 1920 x 1080 screen gives 480 x 270 for
    // divisor 4 and 240 x 135 for 8. The lower bound of 1 keeps a tiny screen, such as height 6 /
    // 8 = 0, from asking for an empty texture.
    auto sized = [&](int divisor) {
        Engine::RenderTextureDescriptor d = desc;
        d.width = std::max(1, Engine::Screen::width() / divisor);
        d.height = std::max(1, Engine::Screen::height() / divisor);
        return d;
    };
    blurTemp.ReAllocateIfNeeded(sized(4), FilterMode::Bilinear, TextureWrapMode::Repeat, "_BlurTemp");
    blurTemp2.ReAllocateIfNeeded(sized(8), FilterMode::Bilinear, TextureWrapMode::Repeat, "_BlurTemp2");
    blurTex.ReAllocateIfNeeded(sized(4), FilterMode::Bilinear, TextureWrapMode::Repeat, "_BlurTex");
    // Set again on each run because ReAllocateIfNeeded may have replaced a texture, which would
    // leave the material holding the old one.
    mat->SetTexture(id.blurTemp, blurTemp.rt());
    mat->SetTexture(id.blurTemp2, blurTemp2.rt());
    mat->SetTexture(id.blurTex, blurTex.rt());
    mat->SetTexture(id.tempCopy, tempCopy.rt());

    cmd->Blit(tempCopy.identifier(), blurTemp.identifier(), mat, 0);
    cmd->Blit(blurTemp.identifier(), blurTemp2.identifier(), mat, 1);
    cmd->Blit(blurTemp2.identifier(), blurTex.identifier(), mat, 1);
    // This blit takes the unblurred copy as its source; the blurred images reach pass 2 through
    // the textures set on the material.
    cmd->Blit(tempCopy.identifier(), source, mat, 2);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void MobileBloom::Create() { _pass = std::make_unique<MobileBloomPass>(name(), settings); }

void MobileBloom::AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData&) {
    if (_pass) renderer.EnqueuePass(_pass.get());
}

void MobileBloom::Dispose() {
    if (!_pass) return;
    _pass->tempCopy.Release();
    _pass->blurTemp.Release();
    _pass->blurTemp2.Release();
    _pass->blurTex.Release();
}

}  // namespace Kestrune

/*
 * Builds a planar reflection texture on the GPU and keeps the feature's height data in step with
 * the active scene. Create picks the height data, subscribes to scene loads and builds the pass,
 * and AddRenderPasses queues that pass while it exists. Configure then allocates the temporary
 * targets, Execute records the kernels, and OnCameraCleanup frees the targets. The pass holds a
 * reference to the feature's settings, so most edits show on the next frame, but the compute
 * shader and the choice of path are fixed until Create runs again.
 */
#include "kestrune/rendering/features/mobile_sspr.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/render_context.h"
#include "engine/render/rendering_data.h"
#include "engine/render/scriptable_renderer.h"
#include "engine/render/shader.h"

namespace Kestrune {
namespace {

// Two kinds of name sit here: global properties, which start with an underscore, and the kernel
// texture slots ColorRT, PosWSyRT and HashRT. The packed data target is bound to the HashRT slot.
struct Ids {
    int colorRT = Engine::Shader::PropertyToID("_MobileSSPR_ColorRT");
    int packedDataRT = Engine::Shader::PropertyToID("_MobileSSPR_PackedDataRT");
    int posWSyRT = Engine::Shader::PropertyToID("_MobileSSPR_PosWSyRT");
    int rtSize = Engine::Shader::PropertyToID("_RTSize");
    int planeHeight = Engine::Shader::PropertyToID("_HorizontalPlaneHeightWS");
    int fixer = Engine::Shader::PropertyToID("_WorldSize_Offest_HeightIntensity");
    int fadeVertical = Engine::Shader::PropertyToID("_FadeOutScreenBorderWidthVerticle");
    int fadeHorizontal = Engine::Shader::PropertyToID("_FadeOutScreenBorderWidthHorizontal");
    int cameraDirection = Engine::Shader::PropertyToID("_CameraDirection");
    int stretchIntensity = Engine::Shader::PropertyToID("_ScreenLRStretchIntensity");
    int stretchThreshold = Engine::Shader::PropertyToID("_ScreenLRStretchThreshold");
    int tint = Engine::Shader::PropertyToID("_FinalTintColor");
    int vp = Engine::Shader::PropertyToID("_VPMatrix");
    int inverseVp = Engine::Shader::PropertyToID("_InverseVPMatrix");
    int colorSlot = Engine::Shader::PropertyToID("ColorRT");
    int posSlot = Engine::Shader::PropertyToID("PosWSyRT");
    int hashSlot = Engine::Shader::PropertyToID("HashRT");
    int fixerMap = Engine::Shader::PropertyToID("_HorizontalHeightFixerMap");
};

// The function-local static delays the PropertyToID calls until a pass first needs them, so they
// don't run during static initialisation.
const Ids& ids() {
    static const Ids i;
    return i;
}

}  // namespace

// The settings are kept by reference, so the feature that owns them must outlive the pass.
MobileSSPRRendererFeature::CustomRenderPass::CustomRenderPass(PassSettings& s,
                                                              Engine::ComputeShader* computeShader,
                                                              bool single)
    : settings(s), cs(computeShader), singlePass(single) {
    profilingName = "SSPR";
    renderPassEvent = Engine::RenderPassEvent::AfterRenderingTransparents;
}

// Rounds the configured height up to a whole number of thread groups: 512 stays 512, while 500
// gives ceil(62.5) = 63 groups and so 504 rows. The cast to float matters, since integer division
// would drop the remainder before ceil sees it.
int MobileSSPRRendererFeature::CustomRenderPass::GetRTHeight() const {
    return static_cast<int>(std::ceil(static_cast<float>(settings.RT_height) / SHADER_NUMTHREAD_Y)) *
           SHADER_NUMTHREAD_Y;
}

// Follows the screen's aspect ratio from the rounded height, then rounds up to whole groups. On a
// 1920 by 1080 screen with height 512, 1.778 * 512 / 8 is about 113.8, which gives 114 groups and
// a width of 912. The screen height must not be zero.
int MobileSSPRRendererFeature::CustomRenderPass::GetRTWidth() const {
    const float aspect =
        static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height());
    return static_cast<int>(std::ceil(aspect * GetRTHeight() / SHADER_NUMTHREAD_X)) * SHADER_NUMTHREAD_X;
}

void MobileSSPRRendererFeature::CustomRenderPass::Configure(Engine::CommandBuffer& cmd,
                                                            const Engine::RenderTextureDescriptor& camera) {
    const Ids& id = ids();
    Engine::RenderTextureDescriptor desc(GetRTWidth(), GetRTHeight(), Engine::RenderTextureFormat::Default,
                                         0);
    // Kernels write to these targets directly, which is what enableRandomWrite permits.
    desc.sRGB = false;
    desc.enableRandomWrite = true;
    // Half-float colour needs both UseHDR and a camera format other than ARGB32. If the camera
    // itself is ARGB32, the reflection stays ARGB32 whatever the setting says.
    desc.colorFormat = settings.UseHDR && camera.colorFormat != Engine::RenderTextureFormat::ARGB32
                           ? Engine::RenderTextureFormat::ARGBHalf
                           : Engine::RenderTextureFormat::ARGB32;
    cmd.GetTemporaryRT(id.colorRT, desc);
    // The second target reuses the same descriptor with only the format changed, so it matches the
    // colour target texel for texel. Single pass stores a float per texel, the other path an
    // integer.
    if (singlePass) {
        desc.colorFormat = Engine::RenderTextureFormat::RFloat;
        cmd.GetTemporaryRT(id.posWSyRT, desc);
    } else {
        desc.colorFormat = Engine::RenderTextureFormat::RInt;
        cmd.GetTemporaryRT(id.packedDataRT, desc);
    }
}

void MobileSSPRRendererFeature::CustomRenderPass::Execute(Engine::ScriptableRenderContext& context,
                                                          const Engine::RenderingData& renderingData) {
    // Preview cameras and a missing shader leave before any command is recorded, so the global
    // keyword and texture keep whatever state they had.
    if (renderingData.cameraData.isPreviewCamera) return;
    Engine::ComputeShader* shader = cs.Get();
    if (!shader) return;
    const Ids& id = ids();
    Engine::CommandBuffer* cmd = Engine::CommandBufferPool::Get("SSPR");
    // These divisions are exact because both sizes are multiples of the group size: 912 by 512
    // gives 114 by 64 groups.
    const int groupsX = GetRTWidth() / SHADER_NUMTHREAD_X;
    const int groupsY = GetRTHeight() / SHADER_NUMTHREAD_Y;
    // Switching the effect off still submits a buffer, because the keyword is global and would
    // otherwise stay on from an earlier frame.
    if (!settings.ShouldRenderSSPR) {
        cmd->DisableShaderKeyword("_MobileSSPR");
    } else {
        // Both the data and its map are optional. Without data the kernels get a default vector
        // and a null map.
        MobileSSPRHeightFixerData* data = settings.selectedHeightFixerData.Get();
        Engine::Texture* map = data ? data->horizontalHeightFixerMap.Get() : nullptr;
        const Engine::Camera& camera = *renderingData.cameraData.camera;
        cmd->SetComputeVectorParam(
            shader, id.rtSize,
            Engine::Vector4(static_cast<float>(GetRTWidth()), static_cast<float>(GetRTHeight()), 0, 0));
        cmd->SetComputeFloatParam(shader, id.planeHeight, settings.horizontalReflectionPlaneHeightWS);
        cmd->SetComputeVectorParam(shader, id.fixer,
                                   data ? data->worldSize_Offest_HeightIntensity : Engine::Vector4());
        cmd->SetComputeFloatParam(shader, id.fadeVertical, settings.fadeOutScreenBorderWidthVerticle);
        cmd->SetComputeFloatParam(shader, id.fadeHorizontal, settings.fadeOutScreenBorderWidthHorizontal);
        const Engine::Vector3 forward = camera.transform()->forward();
        cmd->SetComputeVectorParam(shader, id.cameraDirection,
                                   Engine::Vector4(forward.x, forward.y, forward.z, 0));
        cmd->SetComputeFloatParam(shader, id.stretchIntensity, settings.screenLRStretchIntensity);
        cmd->SetComputeFloatParam(shader, id.stretchThreshold, settings.screenLRStretchThreshold);
        cmd->SetComputeVectorParam(shader, id.tint, static_cast<Engine::Vector4>(settings.tintColor));
        // The headless device uses one projection convention for textures and the screen.
        const Engine::Matrix4x4 vp = camera.projectionMatrix() * camera.worldToCameraMatrix();
        // Projection times view takes a world position to clip space, and the inverse takes it
        // back. Both come from the same product, so they must be updated together.
        cmd->SetComputeMatrixParam(shader, id.vp, vp);
        cmd->SetComputeMatrixParam(shader, id.inverseVp, vp.inverse());
        const auto colorRT = Engine::RenderTargetIdentifier::Temporary(id.colorRT);
        if (singlePass) {
            // A negative index means the kernel was not found, and its dispatch is skipped. The
            // colour target is still published below.
            const int kernel = shader->FindKernel("MobilePathSinglePassColorRTDirectResolve");
            if (kernel >= 0) {
                cmd->SetComputeTextureParam(shader, kernel, id.colorSlot, colorRT);
                cmd->SetComputeTextureParam(shader, kernel, id.posSlot,
                                            Engine::RenderTargetIdentifier::Temporary(id.posWSyRT));
                shader->SetTexture(kernel, id.fixerMap, map);
                cmd->DispatchCompute(shader, kernel, groupsX, groupsY, 1);
            }
        } else {
            const auto hash = Engine::RenderTargetIdentifier::Temporary(id.packedDataRT);
            // The three kernels hand data on through the packed target, so their order matters:
            // clear resets it, render fills it and resolve reads it to produce colour. Textures
            // are bound per kernel, which is why the same targets are set again for each.
            const int clear = shader->FindKernel("NonMobilePathClear");
            const int render = shader->FindKernel("NonMobilePathRenderHashRT");
            const int resolve = shader->FindKernel("NonMobilePathResolveColorRT");
            if (clear >= 0) {
                cmd->SetComputeTextureParam(shader, clear, id.hashSlot, hash);
                cmd->SetComputeTextureParam(shader, clear, id.colorSlot, colorRT);
                cmd->DispatchCompute(shader, clear, groupsX, groupsY, 1);
            }
            if (render >= 0) {
                cmd->SetComputeTextureParam(shader, render, id.hashSlot, hash);
                shader->SetTexture(render, id.fixerMap, map);
                cmd->DispatchCompute(shader, render, groupsX, groupsY, 1);
            }
            if (resolve >= 0) {
                cmd->SetComputeTextureParam(shader, resolve, id.colorSlot, colorRT);
                cmd->SetComputeTextureParam(shader, resolve, id.hashSlot, hash);
                shader->SetTexture(resolve, id.fixerMap, map);
                cmd->DispatchCompute(shader, resolve, groupsX, groupsY, 1);
            }
        }
        // Runs after either path, since it works on the finished colour target. It dispatches half
        // as many groups, rounded up: 114 by 64 becomes 57 by 32, and an odd 57 would become 29.
        if (settings.ApplyFillHoleFix) {
            const int kernel = shader->FindKernel("FillHoles");
            if (kernel >= 0) {
                cmd->SetComputeTextureParam(shader, kernel, id.colorSlot, colorRT);
                cmd->DispatchCompute(shader, kernel, (groupsX + 1) / 2, (groupsY + 1) / 2, 1);
            }
        }
        // The published texture is temporary and lasts only until OnCameraCleanup, so readers have
        // to draw between this pass and that cleanup.
        cmd->SetGlobalTexture(id.colorRT, colorRT);
        cmd->EnableShaderKeyword("_MobileSSPR");
    }
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

// Releases by the same singlePass test that Configure used to allocate. The flag must not change
// between the two calls, or the wrong target would be released.
void MobileSSPRRendererFeature::CustomRenderPass::OnCameraCleanup(Engine::CommandBuffer& cmd) {
    const Ids& id = ids();
    cmd.ReleaseTemporaryRT(id.colorRT);
    cmd.ReleaseTemporaryRT(singlePass ? id.posWSyRT : id.packedDataRT);
}

MobileSSPRRendererFeature::~MobileSSPRRendererFeature() {
    Unsubscribe();
}

// Can be called repeatedly, as a token of zero means there is no subscription. The stored manager
// is used only if it still belongs to the current runtime; otherwise it may already be destroyed,
// and the token is simply forgotten.
void MobileSSPRRendererFeature::Unsubscribe() {
    if (_sceneLoadedToken != 0) {
        Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
        if (runtime && &runtime->scenes() == _sceneManager)
            _sceneManager->sceneLoaded.Remove(_sceneLoadedToken);
    }
    _sceneLoadedToken = 0;
    _sceneManager = nullptr;
}

void MobileSSPRRendererFeature::IndexHeightFixerData(Engine::Scene*, int) {
    auto& s = Settings;
    std::string active;
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        if (Engine::Scene* scene = runtime->scenes().GetActiveScene()) active = scene->name();
    // Empty references are skipped, and the first of several entries with the same name wins.
    auto named = [&](std::string_view n) -> MobileSSPRHeightFixerData* {
        for (const auto& ref : s.heightFixerData)
            if (MobileSSPRHeightFixerData* d = ref.Get(); d && d->name() == n) return d;
        return nullptr;
    };
    MobileSSPRHeightFixerData* selected = named(active);
    if (!selected) selected = named("Default");
    if (!selected && !s.heightFixerData.empty()) selected = s.heightFixerData.front().Get();
    s.selectedHeightFixerData = selected;
}

bool MobileSSPRRendererFeature::ShouldUseSinglePassUnsafeAllowFlickeringDirectResolve() const {
    if (Settings.EnablePerPlatformAutoSafeGuard) return true;
    return !Settings.ShouldRemoveFlickerFinalControl;
}

// Can run many times on one feature: the token check prevents a second subscription, and the pass
// is rebuilt on each call. The callback captures this, so the destructor has to unsubscribe.
void MobileSSPRRendererFeature::Create() {
    _instance = this;
    if (isActive()) {
        IndexHeightFixerData();
        Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
        if (Engine::Application::isPlaying() && runtime && _sceneLoadedToken == 0) {
            _sceneManager = &runtime->scenes();
            _sceneLoadedToken =
                _sceneManager->sceneLoaded.Add([this](Engine::Scene& scene, Engine::LoadSceneMode mode) {
                    IndexHeightFixerData(&scene, static_cast<int>(mode));
                });
        }
    } else if (Engine::Application::isPlaying()) {
        Unsubscribe();
    }
    // Covers an inactive feature, which skips the lookup by scene name. A selection that is
    // already set is left alone.
    if (!Settings.selectedHeightFixerData && !Settings.heightFixerData.empty())
        Settings.selectedHeightFixerData = Settings.heightFixerData.front();
    // The old pass goes before the shader check, so a feature whose shader was removed queues
    // nothing.
    _pass.reset();
    if (!Settings.SSPR_computeShader) {
        Engine::Debug::LogWarning(
            "You must assign MobileSSPRComputeShader to SSPR_computeShader slot! Abort SSPR rendering.");
        return;
    }
    _pass = std::make_unique<CustomRenderPass>(Settings, Settings.SSPR_computeShader.Get(),
                                               ShouldUseSinglePassUnsafeAllowFlickeringDirectResolve());
}

void MobileSSPRRendererFeature::AddRenderPasses(Engine::ScriptableRenderer& renderer,
                                                Engine::RenderingData&) {
    if (_pass) renderer.EnqueuePass(_pass.get());
}

void MobileSSPRRendererFeature::Dispose() {
    Unsubscribe();
}

}  // namespace Kestrune

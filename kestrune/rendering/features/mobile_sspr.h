#pragma once
// MobileSSPRRendererFeature: a screen-space planar reflection of a horizontal plane computed by
// compute kernels after transparent objects, published as the global texture
// "_MobileSSPR_ColorRT" with the global keyword "_MobileSSPR". The height-fixer data is chosen
// by the active scene's name and chosen again whenever a scene is loaded.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/render/compute_shader.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/texture.h"

namespace Kestrune {

// One scene's height-fixer map; the asset's name is the scene's name ("Default" for the rest).
class MobileSSPRHeightFixerData : public Engine::SettingsAsset {
public:
    Engine::Ref<Engine::Texture2D> horizontalHeightFixerMap;
    Engine::Vector4 worldSize_Offest_HeightIntensity;
};

class MobileSSPRRendererFeature : public Engine::ScriptableRendererFeature {
public:
    struct PassSettings {
        bool ShouldRenderSSPR = true;
        float horizontalReflectionPlaneHeightWS = 0.01f;
        Engine::Ref<MobileSSPRHeightFixerData> selectedHeightFixerData;
        std::vector<Engine::Ref<MobileSSPRHeightFixerData>> heightFixerData;
        float fadeOutScreenBorderWidthVerticle = 0.25f;
        float fadeOutScreenBorderWidthHorizontal = 0.35f;
        float screenLRStretchIntensity = 4;
        float screenLRStretchThreshold = 0.7f;
        Engine::Color tintColor{1, 1, 1, 1};
        int RT_height = 512;
        bool UseHDR = true;
        bool ApplyFillHoleFix = true;
        bool ShouldRemoveFlickerFinalControl = true;
        bool EnablePerPlatformAutoSafeGuard = true;
        Engine::Ref<Engine::ComputeShader> SSPR_computeShader;
    };

    class CustomRenderPass final : public Engine::ScriptableRenderPass {
    public:
        static constexpr int SHADER_NUMTHREAD_X = 8;
        static constexpr int SHADER_NUMTHREAD_Y = 8;

        CustomRenderPass(PassSettings& settings, Engine::ComputeShader* computeShader, bool singlePass);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        void OnCameraCleanup(Engine::CommandBuffer& cmd) override;

        int GetRTHeight() const;
        int GetRTWidth() const;

        PassSettings& settings;
        Engine::Ref<Engine::ComputeShader> cs;
        bool singlePass;
    };

    MobileSSPRRendererFeature() = default;
    ~MobileSSPRRendererFeature() override;

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    CustomRenderPass* pass() const { return _pass.get(); }

    // Selects the height data of the active scene: the entry named after it, else "Default",
    // else the first entry (none with an empty list). Both arguments are ignored.
    void IndexHeightFixerData(Engine::Scene* scene = nullptr, int mode = 0);
    // The single-pass path always with the safeguard on; otherwise exactly when the flicker
    // control is off.
    bool ShouldUseSinglePassUnsafeAllowFlickeringDirectResolve() const;
    // Subscribed to the scene-loaded notice (at most once per feature).
    bool isSubscribedToSceneLoads() const { return _sceneLoadedToken != 0; }

    PassSettings Settings;
    // The feature created last.
    static MobileSSPRRendererFeature* instance() { return _instance.Get(); }

private:
    void Unsubscribe();

    std::unique_ptr<CustomRenderPass> _pass;
    uint64_t _sceneLoadedToken = 0;
    Engine::SceneManager* _sceneManager = nullptr;
    static inline Engine::Ref<MobileSSPRRendererFeature> _instance;
};

}  // namespace Kestrune

#pragma once
// SettingSystem: the service through which scripts apply graphics options to the render
// pipeline. Init indexes the renderer features of the current pipeline asset; the setters write
// straight into the pipeline asset, the active quality level, the renderer features, the frame
// rate or the scene's trees, so the last call wins and nothing is kept here.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/ref.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/rendering/features/mobile_sspr.h"
#include "kestrune/rendering/settings/renderer_feature_manager.h"

namespace Kestrune {

class SettingSystem final : public MonoSingleton<SettingSystem> {
public:
    static constexpr const char* bloomRendererName = "BloomRenderer";
    static constexpr const char* defaultRendererName = "DefaultRenderer";
    static constexpr const char* screenSpacePlanarReflectionName = "SSPR";
    static constexpr int kMinSSPRHeight = 8;

    // Builds a new renderer-feature manager over the current render pipeline asset, replacing
    // any earlier one.
    void Init();

    // Invalid values throw std::invalid_argument with the setter's name; calls that need the
    // manager change nothing before Init.
    // 0 or less is ignored; NaN is refused.
    static void SetRenderScale(float scale);
    // Main-light shadows of the current pipeline asset and the active quality level's shadows.
    static void SetShadowEnable(bool enable);
    // One of 256, 512, 1024, 2048, 4096, 8192.
    static void SetShadowResolution(int shadowResolution);
    // 1..4, on the manager's pipeline asset and the active quality level.
    static void SetShadowCascadeCount(int cascadeCount);
    static void SetTargetFrameRate(int fps);
    // Unknown renderer or feature names change nothing.
    static void SetFeatureActive(std::string_view rendererName, std::string_view featureName, bool active);
    // The reflection texture height of "SSPR" on "BloomRenderer"; at least 8.
    static void SetSSPRRTHeight(int height);
    // The current scene's trees cast shadows or not (through the installed handler).
    void SetTreeShadowEnable(bool enable);

    // The manager built by the last Init; null before.
    static RendererFeatureManager* rendererFeatureManager() { return _rendererFeatureManager.get(); }
    // The reflection feature once found.
    static MobileSSPRRendererFeature* sspr() { return _sspr.Get(); }
    // Forgets the manager and the reflection feature (as before Init).
    static void Reset() {
        _rendererFeatureManager.reset();
        _sspr = nullptr;
    }
    // What SetTreeShadowEnable calls: the scene-object control of the layer above. Without one
    // the call does nothing.
    static void SetTreeShadowHandler(std::function<void(bool)> handler) {
        _treeShadowHandler = std::move(handler);
    }

private:
    static inline std::unique_ptr<RendererFeatureManager> _rendererFeatureManager;
    static inline Engine::Ref<MobileSSPRRendererFeature> _sspr;
    static inline std::function<void(bool)> _treeShadowHandler;
};

}  // namespace Kestrune

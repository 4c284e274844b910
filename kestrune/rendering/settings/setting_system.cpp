/*
 * Checks graphics options and passes them on by two routes. Render scale, cascade count and
 * features go through the manager built by Init, so they act on the asset captured then and do
 * nothing before it. The shadow switch and shadow resolution go through URPPipelineConfiguring,
 * which asks for the current asset at each call and needs no Init.
 */
#include "kestrune/rendering/settings/setting_system.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/render/graphics_settings.h"
#include "kestrune/rendering/settings/urp_pipeline_configuring.h"

namespace Kestrune {
namespace {

// The asset captured by the last Init, which may differ from the one current now.
Engine::RenderPipelineAsset* ManagerAsset() {
    RendererFeatureManager* manager = SettingSystem::rendererFeatureManager();
    return manager ? manager->currentPipelineAsset() : nullptr;
}

}  // namespace

void SettingSystem::Init() {
    _rendererFeatureManager = std::make_unique<RendererFeatureManager>();
    // The cached feature was found through the old manager; clearing it makes the next
    // SetSSPRRTHeight search again.
    _sspr = nullptr;
}

void SettingSystem::SetRenderScale(float scale) {
    // NaN needs its own test: NaN <= 0 is false, so it would otherwise reach the asset.
    if (std::isnan(scale)) throw std::invalid_argument("SetRenderScale: the scale is not a number");
    if (scale <= 0) return;
    if (Engine::RenderPipelineAsset* asset = ManagerAsset()) asset->SetRenderScale(scale);
}

void SettingSystem::SetShadowEnable(bool enable) {
    URPPipelineConfiguring::SetMainLightCastShadows(enable);
    Engine::QualitySettings::SetShadows(enable);
}

void SettingSystem::SetShadowResolution(int shadowResolution) {
    // Checked here so that the exception names this setter, and before either write so that a bad
    // size changes neither place.
    URPPipelineConfiguring::CheckShadowResolution("SetShadowResolution", shadowResolution);
    URPPipelineConfiguring::SetMainLightShadowResolution(shadowResolution);
    Engine::QualitySettings::SetShadowResolution(shadowResolution);
}

void SettingSystem::SetShadowCascadeCount(int cascadeCount) {
    if (cascadeCount < 1 || cascadeCount > 4)
        throw std::invalid_argument("SetShadowCascadeCount: " + std::to_string(cascadeCount) +
                                    " is not a cascade count (1 to 4)");
    // Without an asset the quality level is left alone too, so the two cascade counts change
    // together.
    Engine::RenderPipelineAsset* asset = ManagerAsset();
    if (!asset) return;
    asset->SetShadowCascadeCount(cascadeCount);
    Engine::QualitySettings::SetShadowCascades(cascadeCount);
}

void SettingSystem::SetTargetFrameRate(int fps) {
    Engine::Application::SetTargetFrameRate(fps);
}

void SettingSystem::SetFeatureActive(std::string_view rendererName, std::string_view featureName,
                                     bool active) {
    if (RendererFeatureManager* manager = rendererFeatureManager())
        manager->SetFeatureActive(rendererName, featureName, active);
}

void SettingSystem::SetSSPRRTHeight(int height) {
    if (height < kMinSSPRHeight)
        throw std::invalid_argument("SetSSPRRTHeight: " + std::to_string(height) +
                                    " is below the smallest reflection height (8)");
    // A found feature is cached; a failed search, or a feature of another type, leaves null and is
    // tried again at the next call.
    if (!_sspr) {
        RendererFeatureManager* manager = rendererFeatureManager();
        Engine::ScriptableRendererFeature* feature =
            manager ? manager->GetFeature(bloomRendererName, screenSpacePlanarReflectionName) : nullptr;
        _sspr = dynamic_cast<MobileSSPRRendererFeature*>(feature);
    }
    if (MobileSSPRRendererFeature* sspr = _sspr.Get()) sspr->Settings.RT_height = height;
}

void SettingSystem::SetTreeShadowEnable(bool enable) {
    if (_treeShadowHandler) _treeShadowHandler(enable);
}

}  // namespace Kestrune

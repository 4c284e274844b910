/*
 * Takes a snapshot of one pipeline asset's renderer data at construction and routes later calls by
 * name to the matching control. SetFeatureActive and GetFeature both go through
 * GetRendererFeatureController, so an unknown renderer name ends there as a null control.
 */
#include "kestrune/rendering/settings/renderer_feature_manager.h"

#include "engine/render/graphics_settings.h"

namespace Kestrune {

RendererFeatureManager::RendererFeatureManager()
    : RendererFeatureManager(Engine::GraphicsSettings::currentRenderPipeline()) {}

RendererFeatureManager::RendererFeatureManager(Engine::RenderPipelineAsset* asset) : pipelineAsset(asset) {
    if (!asset) return;
    for (const auto& entry : asset->rendererDataList) {
        Engine::ScriptableRendererData* data = entry.Get();
        // The null test must come first because it guards name(). The count test keeps the first
        // entry of a name and spares building a control that emplace would discard.
        if (!data || rendererDictionary.count(data->name())) continue;
        rendererDictionary.emplace(data->name(), std::make_shared<RendererFeatureControl>(data));
    }
}

void RendererFeatureManager::SetFeatureActive(std::string_view rendererName, std::string_view featureName,
                                              bool active) {
    if (auto control = GetRendererFeatureController(rendererName)) control->SetFeatureActive(featureName, active);
}

Engine::ScriptableRendererFeature* RendererFeatureManager::GetFeature(std::string_view rendererName,
                                                                      std::string_view featureName) const {
    Engine::ScriptableRendererFeature* feature = nullptr;
    // An unknown renderer leaves `feature` null; an unknown feature name makes the control hand
    // back none.
    if (auto control = GetRendererFeatureController(rendererName)) control->TryGetRendererFeature(featureName, feature);
    return feature;
}

std::shared_ptr<RendererFeatureControl> RendererFeatureManager::GetRendererFeatureController(
    std::string_view rendererName) const {
    // The map's std::less<> allows this lookup by string_view without building a std::string.
    auto it = rendererDictionary.find(rendererName);
    return it == rendererDictionary.end() ? nullptr : it->second;
}

}  // namespace Kestrune

/*
 * Finds the features of a renderer by name and reads or switches their active state. The
 * constructor builds the dictionary once and name lookups go through Find, so features added or
 * renamed later are not noticed.
 */
#include "kestrune/rendering/settings/renderer_feature_control.h"

namespace Kestrune {

RendererFeatureControl::RendererFeatureControl(Engine::ScriptableRendererData* scriptableRendererData)
    : _scriptableRendererData(scriptableRendererData) {
    if (!scriptableRendererData) return;
    for (const auto& entry : scriptableRendererData->rendererFeatures) {
        Engine::ScriptableRendererFeature* feature = entry.Get();
        if (!feature) continue;
        // When two features share a name the first one wins, and the name is listed once in
        // _order.
        if (_rendererFeatureDictionary.emplace(feature->name(), feature).second) _order.push_back(feature->name());
    }
}

// Null when the name is unknown or when the stored feature no longer exists.
Engine::ScriptableRendererFeature* RendererFeatureControl::Find(std::string_view name) const {
    auto it = _rendererFeatureDictionary.find(name);
    return it == _rendererFeatureDictionary.end() ? nullptr : it->second.Get();
}

bool RendererFeatureControl::HasFeature(std::string_view featureName) const { return Find(featureName) != nullptr; }

void RendererFeatureControl::SetFeatureActive(std::string_view featureName, bool active) {
    if (auto* feature = Find(featureName)) feature->SetActive(active);
}

// Flips the state and returns the new one; false can mean either switched off or not found.
bool RendererFeatureControl::SetFeatureActive(std::string_view featureName) {
    auto* feature = Find(featureName);
    if (!feature) return false;
    feature->SetActive(!feature->isActive());
    return feature->isActive();
}

bool RendererFeatureControl::IsFeatureActive(std::string_view featureName) const {
    auto* feature = Find(featureName);
    return feature && feature->isActive();
}

std::vector<std::string> RendererFeatureControl::GetFeatureNames() const { return _order; }

bool RendererFeatureControl::TryGetRendererFeature(std::string_view name,
                                                   Engine::ScriptableRendererFeature*& feature) const {
    feature = Find(name);
    return feature != nullptr;
}

}  // namespace Kestrune

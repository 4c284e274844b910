#pragma once
// RendererFeatureControl: the renderer features of one renderer data object, indexed by name
// (the first feature of a name wins), switched on and off by name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/renderer_data.h"
#include "engine/render/renderer_feature.h"

namespace Kestrune {

class RendererFeatureControl {
public:
    // Walks the data's feature list in order; null entries are skipped. A null data gives an
    // empty index.
    explicit RendererFeatureControl(Engine::ScriptableRendererData* scriptableRendererData);

    Engine::ScriptableRendererData* rendererData() const { return _scriptableRendererData.Get(); }

    // Present and not destroyed.
    bool HasFeature(std::string_view featureName) const;
    // Unknown names change nothing.
    void SetFeatureActive(std::string_view featureName, bool active);
    // Flips the feature and returns its new state; false for an unknown name.
    bool SetFeatureActive(std::string_view featureName);
    // Present and active.
    bool IsFeatureActive(std::string_view featureName) const;
    // The indexed names, in index order.
    std::vector<std::string> GetFeatureNames() const;
    // The feature when present, else none and false.
    bool TryGetRendererFeature(std::string_view name, Engine::ScriptableRendererFeature*& feature) const;

private:
    Engine::ScriptableRendererFeature* Find(std::string_view name) const;

    Engine::Ref<Engine::ScriptableRendererData> _scriptableRendererData;
    // In index order; the map gives the lookup.
    std::vector<std::string> _order;
    std::map<std::string, Engine::Ref<Engine::ScriptableRendererFeature>, std::less<>> _rendererFeatureDictionary;
};

}  // namespace Kestrune

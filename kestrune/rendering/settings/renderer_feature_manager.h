#pragma once
// RendererFeatureManager: every renderer data object of the pipeline asset that was current at
// construction, by name (the first of a name wins), each with its RendererFeatureControl.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/render/render_pipeline_asset.h"
#include "kestrune/rendering/settings/renderer_feature_control.h"

namespace Kestrune {

class RendererFeatureManager {
public:
    using Dictionary = std::map<std::string, std::shared_ptr<RendererFeatureControl>, std::less<>>;

    // Over the current render pipeline asset; with none the manager holds no renderer.
    RendererFeatureManager();
    // Over `pipelineAsset` (may be null).
    explicit RendererFeatureManager(Engine::RenderPipelineAsset* pipelineAsset);

    Engine::RenderPipelineAsset* currentPipelineAsset() const { return pipelineAsset.Get(); }
    const Dictionary& RendererDictionary() const { return rendererDictionary; }

    // Unknown renderer or feature names change nothing.
    void SetFeatureActive(std::string_view rendererName, std::string_view featureName, bool active);
    // The feature when both names are present, else null.
    Engine::ScriptableRendererFeature* GetFeature(std::string_view rendererName, std::string_view featureName) const;
    // The control of that renderer, or null.
    std::shared_ptr<RendererFeatureControl> GetRendererFeatureController(std::string_view rendererName) const;

private:
    Engine::Ref<Engine::RenderPipelineAsset> pipelineAsset;
    Dictionary rendererDictionary;
};

}  // namespace Kestrune

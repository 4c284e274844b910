#pragma once
// The render pipeline asset: pipeline-wide options and the list of renderer data objects.
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/ref.h"
#include "engine/render/renderer_data.h"

namespace Engine {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

class RenderPipelineAsset : public SettingsAsset {
public:
    static constexpr float kMinRenderScale = 0.1f;
    static constexpr float kMaxRenderScale = 2.0f;

    float renderScale() const { return renderScale_; }
    // Clamped to kMinRenderScale..kMaxRenderScale; NaN is ignored.
    void SetRenderScale(float scale);

    int shadowCascadeCount() const { return shadowCascadeCount_; }
    // Clamped to 1..4.
    void SetShadowCascadeCount(int count);

    // In authored order; entries may read null.
    std::vector<Ref<ScriptableRendererData>> rendererDataList;
    // The renderer of cameras that do not choose one.
    int defaultRendererIndex = 0;

private:
    friend void RegisterRenderTypes(TypeRegistry&);
    float renderScale_ = 1.0f;
    int shadowCascadeCount_ = 1;
};

}  // namespace Engine

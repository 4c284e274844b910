#pragma once
// The render pipeline asset: pipeline-wide options and the list of renderer data objects.
#include <array>
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer_data.h"

namespace Engine {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

class RenderPipelineAsset : public SettingsAsset {
public:
    static constexpr float kMinRenderScale = 0.1f;
    static constexpr float kMaxRenderScale = 2.0f;
    // The shadow-map sizes (texels) the pipeline offers.
    static constexpr std::array<int, 6> kShadowResolutions{256, 512, 1024, 2048, 4096, 8192};
    static bool IsShadowResolution(int texels);

    float renderScale() const { return renderScale_; }
    // Clamped to kMinRenderScale..kMaxRenderScale; NaN is ignored.
    void SetRenderScale(float scale);

    int shadowCascadeCount() const { return shadowCascadeCount_; }
    // Clamped to 1..4.
    void SetShadowCascadeCount(int count);

    // Shadow options (the graphics settings read and write them at run time).
    bool mainLightShadowsSupported = true;
    bool additionalLightShadowsSupported = false;
    // Texel sizes from kShadowResolutions.
    int mainLightShadowmapResolution = 2048;
    int additionalLightsShadowmapResolution = 512;
    float cascade2Split = 0.25f;
    Vector3 cascade4Split{0.067f, 0.2f, 0.467f};
    bool softShadowsSupported = false;
    float shadowDistance = 50.0f;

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

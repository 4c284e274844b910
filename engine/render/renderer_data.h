#pragma once
// Renderer data: a named renderer configuration carrying an ordered list of renderer features.
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/ref.h"
#include "engine/render/renderer_feature.h"

namespace Engine {

class ScriptableRendererData : public SettingsAsset {
public:
    // In authored order; entries may read null (missing or destroyed features).
    std::vector<Ref<ScriptableRendererFeature>> rendererFeatures;
};

}  // namespace Engine

/*
 * Guards the asset's options by clamping or checking the values given to them.
 */
#include "engine/render/render_pipeline_asset.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool RenderPipelineAsset::IsShadowResolution(int texels) {
    return std::find(kShadowResolutions.begin(), kShadowResolutions.end(), texels) != kShadowResolutions.end();
}

void RenderPipelineAsset::SetRenderScale(float scale) {
    // std::clamp would let NaN through, since both of its comparisons are false for it.
    if (std::isnan(scale)) return;
    renderScale_ = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

void RenderPipelineAsset::SetShadowCascadeCount(int count) { shadowCascadeCount_ = std::clamp(count, 1, 4); }

}  // namespace Engine

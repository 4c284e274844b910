#pragma once
// What the framework's renderer features share: the missing-material warning, down-sampled
// descriptions and warnings given once per object.
#include <string_view>

#include "engine/render/render_texture.h"

namespace Kestrune::Rendering {

// "Missing Material. {0} blit pass will not execute. Check for missing reference in the assigned
// renderer." with the feature's type name.
void WarnMissingMaterial(std::string_view featureTypeName);

// A down-sampling factor below 1 counts as 1.
inline int DownSampleFactor(int factor) {
    return factor < 1 ? 1 : factor;
}

// width / factor and height / factor (integer division), at least 1 each; the factor is clamped
// as above.
Engine::RenderTextureDescriptor DownSampled(Engine::RenderTextureDescriptor descriptor, int factor);

// Logs `message` as a warning the first time it is called for `flag` (then sets it).
void WarnOnce(bool& flag, std::string_view message);

}  // namespace Kestrune::Rendering

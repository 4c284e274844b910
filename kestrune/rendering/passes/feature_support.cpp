/*
 * Logs warnings for renderer features and computes reduced texture sizes without touching the
 * caller's description.
 */
#include "kestrune/rendering/passes/feature_support.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/debug.h"

namespace Kestrune::Rendering {

void WarnMissingMaterial(std::string_view featureTypeName) {
    Engine::Debug::LogWarning(
        fmt::format("Missing Material. {} blit pass will not execute. Check for missing reference in the "
                    "assigned renderer.",
                    featureTypeName));
}

Engine::RenderTextureDescriptor DownSampled(Engine::RenderTextureDescriptor descriptor, int factor) {
    factor = DownSampleFactor(factor);
    // The lower bound matters for small targets: at factor 4, 1920 x 1080 becomes 480 x 270, but a
    // width of 3 divides to 0 and is raised to 1.
    descriptor.width = std::max(1, descriptor.width / factor);
    descriptor.height = std::max(1, descriptor.height / factor);
    return descriptor;
}

void WarnOnce(bool& flag, std::string_view message) {
    if (flag) return;
    flag = true;
    Engine::Debug::LogWarning(message);
}

}  // namespace Kestrune::Rendering

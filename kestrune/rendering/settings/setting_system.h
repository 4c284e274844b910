#pragma once
// SettingSystem: the service through which scripts apply graphics options to the render
// pipeline. Init indexes the renderer features of the current pipeline asset.
#include <memory>

#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/rendering/settings/renderer_feature_manager.h"

namespace Kestrune {

class SettingSystem final : public MonoSingleton<SettingSystem> {
public:
    static constexpr const char* bloomRendererName = "BloomRenderer";
    static constexpr const char* defaultRendererName = "DefaultRenderer";
    static constexpr const char* screenSpacePlanarReflectionName = "SSPR";

    // Builds a new renderer-feature manager over the current render pipeline asset, replacing
    // any earlier one.
    void Init();

    // The manager built by the last Init; null before.
    static RendererFeatureManager* rendererFeatureManager() { return _rendererFeatureManager.get(); }
    // Forgets the manager (as before Init).
    static void Reset() { _rendererFeatureManager.reset(); }

private:
    static inline std::unique_ptr<RendererFeatureManager> _rendererFeatureManager;
};

}  // namespace Kestrune

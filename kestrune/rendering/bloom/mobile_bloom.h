#pragma once
// MobileBloom: the renderer feature that blurs the camera image at a quarter and an eighth of
// the screen size and composites it back through one three-pass material.
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer_feature.h"

namespace Kestrune {

class MobileBloom : public Engine::ScriptableRendererFeature {
public:
    struct MobileBloomSettings {
        int Event = 500;  // injection point: after transparent objects
        Engine::Ref<Engine::Material> blitMaterial;
        float BlurAmount = 1;
        float BloomAmount = 1;
        float BloomThreshold = 0;
        float BloomAdd = 0;
        float OrigBlend = 1;
    };

    // Stores `value` clamped to 0..1 as the UV-offset intensity shared by every bloom feature;
    // NaN leaves it unchanged.
    static void SetRefrectionUVOffsetIntensity(float value);
    // The shared intensity, published as "_UVOffsetIntensity" (1 at start).
    static float uvOffsetIntensityValue() { return uvOffsetIntensity; }

    MobileBloomSettings settings;

private:
    static inline float uvOffsetIntensity = 1.0f;
};

}  // namespace Kestrune

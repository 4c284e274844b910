#pragma once
// MobileBloom: the renderer feature that blurs the camera image at a quarter and an eighth of
// the screen size and composites it back through one three-pass material.
#include <memory>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"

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

    // The pass: "_TempCopy" (camera size), "_BlurTemp" and "_BlurTex" (screen / 4), "_BlurTemp2"
    // (screen / 8), persistent; four blits through the material's passes 0, 1, 1, 2.
    class MobileBloomPass final : public Engine::ScriptableRenderPass {
    public:
        MobileBloomPass(std::string_view name, const MobileBloomSettings& settings);
        void Execute(Engine::ScriptableRenderContext& context, const Engine::RenderingData& renderingData) override;

        Engine::Ref<Engine::Material> material;
        float blurAmount, bloomAmount, bloomThreshold, bloomAdd, origBlend;
        Engine::RTHandle tempCopy, blurTemp, blurTemp2, blurTex;

    private:
        bool warned_ = false;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    MobileBloomPass* pass() const { return _pass.get(); }

    // Stores `value` clamped to 0..1 as the UV-offset intensity shared by every bloom feature;
    // NaN leaves it unchanged.
    static void SetRefrectionUVOffsetIntensity(float value);
    // The shared intensity, published as "_UVOffsetIntensity" (1 at start).
    static float uvOffsetIntensityValue() { return uvOffsetIntensity; }

    MobileBloomSettings settings;

private:
    static inline float uvOffsetIntensity = 1.0f;
    std::unique_ptr<MobileBloomPass> _pass;
};

}  // namespace Kestrune

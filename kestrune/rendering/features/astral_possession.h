#pragma once
// AstralPossession: the silhouette effect. After transparent objects it blurs the silhouettes
// texture an earlier pass of the same camera produced (Kawase filter) into a soft soul map,
// publishes it and a flow strength globally, and redraws the camera image through a composite
// material.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"

namespace Kestrune {

class AstralPossession : public Engine::ScriptableRendererFeature {
public:
    struct Settings {
        struct BlurProperties {
            int blurPasses = 6;
            int downsample = 4;
        };
        int Event = 500;
        Engine::Ref<Engine::Material> blurMaterial;
        Engine::Ref<Engine::Material> blitMaterial;
        BlurProperties blurProperties;
        float floatModelIntensity = 0.1f;
        std::string silhouettesMap = "_Silhouettes";
        std::string soulMap = "_SoulMap";
    };

    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(std::string_view name, Settings& settings);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        void FrameCleanup(Engine::CommandBuffer& cmd) override;

        Settings& settings;
        Engine::Ref<Engine::Material> blurMaterial, blitMaterial;
        int passes = 6;
        int downsample = 4;
        Engine::ScriptableRenderer* renderer = nullptr;
        int silhouettesId = -1;
        Engine::RTHandle tmpBlurRT1, tmpBlurRT2;

    private:
        bool warned_ = false;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    Pass* pass() const { return _pass.get(); }

    Settings settings;

private:
    std::unique_ptr<Pass> _pass;
};

}  // namespace Kestrune

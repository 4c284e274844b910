#pragma once
// KawaseBlur: the Kawase blur filter as a renderer feature: a ping-pong of blits through one blur
// material with a growing sample offset, written back to the camera's own target or published
// as a global texture.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"

namespace Kestrune {

class KawaseBlur : public Engine::ScriptableRendererFeature {
public:
    struct Settings {
        int renderPassEvent = 1000;  // after all rendering
        Engine::Ref<Engine::Material> blurMaterial;
        int blurPasses = 6;
        int downsample = 2;
        bool copyToFramebuffer = false;
        std::string targetName = "_blurTexture";
    };

    class Pass final : public Engine::ScriptableRenderPass {
    public:
        explicit Pass(std::string_view name) { profilingName = name; }
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;

        Engine::Ref<Engine::Material> blurMaterial;
        int passes = 6;
        int downsample = 2;
        bool copyToFramebuffer = false;
        std::string targetName;
        Engine::RenderTargetIdentifier source;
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

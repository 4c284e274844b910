#pragma once
// UberPostFeature: a general blit feature: the camera colour through a material pass, into a
// texture of its own or back into the camera colour through a temporary texture.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"
#include "kestrune/rendering/passes/pooled_texture.h"

namespace Kestrune {

struct UberPostSettings {
    enum class Target { Color = 0, Texture = 1 };
    int Event = 300;
    Engine::Ref<Engine::Material> material;
    int shaderPassIndex = -1;
    Target destination = Target::Color;
    std::string targetTextureName = "_BlitTargetTexture";
    std::string inputTextureId = "_BlitTex";
    std::string profilerTag = "UberPostProcessing";
};

class UberPostFeature : public Engine::ScriptableRendererFeature {
public:
    class Pass final : public Engine::ScriptableRenderPass {
    public:
        explicit Pass(UberPostSettings& settings);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        void OnCameraCleanup(Engine::CommandBuffer& cmd) override;

        UberPostSettings& settings;
        int passIndex = -1;
        Engine::FilterMode filterMode = Engine::FilterMode::Point;
        // Both are released after every camera and taken again (from the shared pool) by the
        // next configure.
        Rendering::PooledTexture destination;
        Rendering::PooledTexture temporaryColor;  // "_UberPostTempColorTexture"
        Engine::ScriptableRenderer* renderer = nullptr;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    Pass* pass() const { return _pass.get(); }

    UberPostSettings settings;

private:
    std::unique_ptr<Pass> _pass;
};

// shaderPassIndex clamped to -1 .. (pass count of the material - 1); 1 as the upper bound
// without a material.
int ClampShaderPassIndex(int index, const Engine::Material* material);

}  // namespace Kestrune

#pragma once
// The depth features: DepthOnlyFeature draws chosen renderers depth-only into a depth texture of
// the camera's size, published as "_CameraDepthTransparentTexture"; CameraDepthNormalsTexture
// draws the opaque renderers of chosen layers with a depth-normals material into a colour texture
// published as "_CameraDepthNormalsTexture".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector_int.h"
#include "engine/render/drawing.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"
#include "kestrune/rendering/passes/pooled_texture.h"

namespace Kestrune {

class DepthOnlyFeature : public Engine::ScriptableRendererFeature {
public:
    struct FilterSettings {
        Engine::Vector2Int renderQueueRange{0, 0};  // inclusive
        Engine::RenderQueueRange RenderQueueRange;  // computed at create
        int32_t LayerMask = 0;
        std::vector<std::string> PassNames;
    };
    struct DepthOnlySettings {
        std::string profilerTag = "DepthOnlyFeature";
        std::string textureName = "_DepthOnlyFeatureTexture";
        int passEvent = 150;  // raised to 150 if lower
        FilterSettings filterSettings;
    };

    class Pass final : public Engine::ScriptableRenderPass {
    public:
        explicit Pass(DepthOnlySettings& settings);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;

        DepthOnlySettings& settings;
        int depthBits = 32;
        Engine::FilteringSettings filter;
        Engine::DrawingSettings drawing;
        Engine::RTHandle depthTexture;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    Pass* pass() const { return _pass.get(); }

    DepthOnlySettings settings;

private:
    std::unique_ptr<Pass> _pass;
};

class CameraDepthNormalsTexture : public Engine::ScriptableRendererFeature {
public:
    struct Settings {
        int32_t layerMask = 0;
    };

    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(int32_t layerMask, Engine::Material* material);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;
        void FrameCleanup(Engine::CommandBuffer& cmd) override;

        Engine::FilteringSettings filter;
        Engine::DrawingSettings drawing;
        Engine::Material* material;
        // Taken at configure and given back at frame clean-up, so it lives for one camera frame.
        Rendering::PooledTexture destination;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    Pass* pass() const { return _pass.get(); }
    Engine::Material* material() const { return _material.get(); }

    Settings settings;

private:
    std::unique_ptr<Engine::Material> _material;
    std::unique_ptr<Pass> _pass;
};

}  // namespace Kestrune

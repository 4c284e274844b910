/*
 * Declares two renderer features, each owning one render pass and a Settings block that the pass
 * holds by reference. Both take part through the same engine hooks: Create and AddRenderPasses on
 * the feature, Configure and Execute on the pass. The screen pass keeps integer ids and a source
 * identifier, while the shading pass keeps a texture handle, and only the shading feature
 * overrides Dispose.
 */
#pragma once
// CustomScreenTexture grabs the camera image after transparent objects, runs it through a
// material into a named (optionally down-sampled, mip-mapped) temporary texture, optionally
// composites the result back over the camera image, and binds authored render textures
// globally. CustomShadingTexture redraws a filtered set of renderers, with an optional override
// material, into a texture of its own after the depth prepasses and publishes it globally.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector_int.h"
#include "engine/render/drawing.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"
#include "kestrune/rendering/features/custom_pass.h"

namespace Kestrune {

class CustomScreenTexture : public Engine::ScriptableRendererFeature {
public:
    struct GlobalRenderTexture {
        Engine::Ref<Engine::RenderTexture> rt;
        std::string name;
    };
    // As declared, nothing is composited back, since copyToFrameBuffer starts false, and both
    // material references stay empty until something assigns them.
    struct Settings {
        int mipmapCount = 0;
        int renderPassEvent = 500;
        int downSample = 1;
        bool copyToFrameBuffer = false;
        Engine::Ref<Engine::Material> material;
        int usePass = 0;
        std::string targetName = "_CustomScreenTexture";
        Engine::Ref<Engine::Material> grabMaterial;
        int frameBufferUsePass = 0;
        std::string grabTextureName = "_CustomScreenTextureColorRT";
        std::vector<GlobalRenderTexture> globalRenderTextures;
    };

    // The reference member ties a pass to the settings object given at construction: it cannot be
    // reseated, the pass cannot be assigned, and that object must outlive the pass.
    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(std::string_view name, Settings& settings);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;

        Settings& settings;
        int grabId = -1;
        int targetId = -1;
        Engine::RenderTargetIdentifier source;
    };

    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    // Lends the pass without giving up ownership: null while _pass is empty, and dangling once
    // _pass is replaced or the feature is destroyed.
    Pass* pass() const { return _pass.get(); }

    Settings settings;

private:
    // Declared after settings, so it is destroyed first, members going in reverse order; a pass
    // that refers to this feature's settings therefore does not outlive them.
    std::unique_ptr<Pass> _pass;
};

class CustomShadingTexture : public Engine::ScriptableRendererFeature {
public:
    struct Settings {
        int32_t layerMask = 0;
        Engine::Ref<Engine::Material> material;
        int usePassIndex = -1;
        std::string drawLightMode = "UniversalForward";
        std::string sampleTextureName = "_CustomMap";
        Engine::FilterMode filterMode = Engine::FilterMode::Point;
        Engine::RenderTextureFormat format = Engine::RenderTextureFormat::ARGB32;
        int downSample = 1;
        ::Kestrune::RenderObjectType renderObjectType = ::Kestrune::RenderObjectType::Opaque;
        Engine::RenderQueueRange renderQueueRange;
        Engine::Vector2Int limitQueueRange{3000, 3000};
    };

    // The queue range arrives by value, so it is a snapshot from construction time, while anything
    // read through the settings reference is current at the moment of reading.
    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(std::string_view name, Settings& settings, Engine::RenderQueueRange queues);
        void Configure(Engine::CommandBuffer& cmd,
                       const Engine::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;

        Settings& settings;
        Engine::Ref<Engine::Material> material;
        Engine::FilteringSettings filter;
        Engine::DrawingSettings drawing;
        // Borrowed, not owned, and null until set.
        Engine::ScriptableRenderer* renderer = nullptr;
        Engine::RTHandle destination;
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

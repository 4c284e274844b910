#pragma once
// Blit: draws the camera image through one material pass and back into the camera's colour
// target at its injection point (the see-through highlight's composite, for one).
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "kestrune/rendering/passes/pooled_texture.h"

namespace Kestrune {

struct BlitSettings {
    int Event = 550;  // after the transparents
    Engine::Ref<Engine::Material> blitMaterial;
    int blitMaterialPassIndex = -1;  // -1: every pass
};

class BlitPass final : public Engine::ScriptableRenderPass {
public:
    explicit BlitPass(BlitSettings& settings);
    void Execute(Engine::ScriptableRenderContext& context,
                 const Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    BlitSettings& settings;
    Engine::ScriptableRenderer* renderer = nullptr;
    Rendering::PooledTexture temporaryColor;  // "_TemporaryColorTexture"

private:
    bool drewIntoOwnTarget_ = false;
};

class Blit : public Engine::ScriptableRendererFeature {
public:
    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    BlitPass* pass() const { return _pass.get(); }

    BlitSettings settings;

private:
    std::unique_ptr<BlitPass> _pass;
};

}  // namespace Kestrune

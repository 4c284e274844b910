/*
 * The feature owns both the settings and the pass, and the pass refers back to those settings, so
 * the feature must outlive any use of its pass. Create builds the pass from the settings,
 * AddRenderPasses queues it for a camera, and Dispose lets go of its textures.
 */
#pragma once
// ChannelMixerFeature: remixes the colour channels of the camera image before post-processing:
// each output channel is a weighted sum of the input red, green and blue (weights in percent).
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"
#include "kestrune/rendering/passes/pooled_texture.h"

namespace Kestrune {

// Names read output first, then input: greenOutRedIn is how much input red goes into output green.
// The defaults give each output 100 percent of its own channel, which leaves the image unchanged.
struct ColorMixData {
    float redOutRedIn = 100, redOutGreenIn = 0, redOutBlueIn = 0;
    float greenOutRedIn = 0, greenOutGreenIn = 100, greenOutBlueIn = 0;
    float blueOutRedIn = 0, blueOutGreenIn = 0, blueOutBlueIn = 100;
};

struct ChannelMixerSettings {
    enum class Target { Color = 0, Texture = 1 };
    int Event = 550;
    std::string profilerTag = "Kes_ChannelMixer";
    Engine::Ref<Engine::Material> material;
    int shaderPassIndex = -1;
    Target destination = Target::Color;
    // Used only when destination is Texture.
    std::string textureId = "_ChannelMixerTexture";
    ColorMixData colorData;
};

class ChannelMixerPass final : public Engine::ScriptableRenderPass {
public:
    explicit ChannelMixerPass(ChannelMixerSettings& settings);
    void Execute(Engine::ScriptableRenderContext& context,
                 const Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    Engine::FilterMode filterMode() const { return filterMode_; }

    ChannelMixerSettings& settings;
    // Taken from the settings at construction, and the one Execute draws with.
    Engine::Ref<Engine::Material> material;
    int passIndex = -1;
    Engine::ScriptableRenderer* renderer = nullptr;
    // Holds the result for Target::Texture; Target::Color uses temporaryColor instead.
    Engine::RTHandle destination;
    Rendering::PooledTexture temporaryColor;  // "_ChannelMixerTempColorTexture"

private:
    // Applies to both textures. They take the camera's descriptor, so no scaling calls for
    // smoother sampling.
    Engine::FilterMode filterMode_ = Engine::FilterMode::Point;
    bool drewIntoOwnTarget_ = false;
};

class ChannelMixerFeature : public Engine::ScriptableRendererFeature {
public:
    void Create() override;
    void AddRenderPasses(Engine::ScriptableRenderer& renderer, Engine::RenderingData& renderingData) override;
    void Dispose() override;
    ChannelMixerPass* pass() const { return _pass.get(); }

    ChannelMixerSettings settings;

private:
    // Create replaces this object, so a pointer obtained earlier from pass() is then no longer
    // valid.
    std::unique_ptr<ChannelMixerPass> _pass;
};

}  // namespace Kestrune

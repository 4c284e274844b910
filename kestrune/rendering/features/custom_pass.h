#pragma once
// CustomPass: a renderer feature that draws a filtered set of renderers with chosen shader pass
// tags, into the camera's targets or into a texture of its own (optionally down-sampled and
// published globally). Also the shared filter types of the framework's features.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector_int.h"
#include "engine/render/drawing.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer_feature.h"
#include "engine/render/rt_handle.h"

namespace Kestrune {

enum class RenderObjectType { Opaque = 0, Transparent = 1, All = 2 };

struct FilterSettings {
    ::Kestrune::RenderObjectType RenderObjectType = ::Kestrune::RenderObjectType::Opaque;
    int32_t LayerMask = 0;
    std::vector<std::string> PassNames;
};

struct PassRenderSettings {
    enum class Target { CameraColor = 0, Texture = 1 };

    int Event = 300;  // raised to 150 if lower
    FilterSettings filterSettings;
    Engine::FilterMode filterMode = Engine::FilterMode::Point;
    Engine::Vector2Int limitQueueRange{2000, 3000};  // inclusive
    Target dstType = Target::CameraColor;
    std::string dstName = "_CustomPassBuffer";
    Engine::RenderTextureFormat dstFormat = Engine::RenderTextureFormat::ARGBHalf;
    bool writeDefaultDepth = true;
    int downSample = 1;
    Engine::RenderQueueRange renderQueueRange;  // written by create
    bool sceneViewOnly = false;
    bool gameViewOnly = false;
};

// An empty marker type.
class SceneViewFilter {};

class CustomPass : public Engine::ScriptableRendererFeature {
public:
    struct Settings : PassRenderSettings {
        bool setGlobalProperty = false;
    };

    class Pass final : public Engine::ScriptableRenderPass {
    public:
        Pass(std::string_view name, Settings& settings);
        void OnCameraSetup(Engine::CommandBuffer& cmd, const Engine::RenderingData& renderingData) override;
        void Execute(Engine::ScriptableRenderContext& context,
                     const Engine::RenderingData& renderingData) override;

        Settings& settings;  // shared: edits reach the pass
        ::Kestrune::RenderObjectType objectType;
        Engine::FilteringSettings filter;
        Engine::DrawingSettings drawing;
        Engine::RTHandle colorHandle;
        Engine::ScriptableRenderer* renderer = nullptr;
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

#pragma once
// ScriptableRenderContext: what a pass submits its work to. Executing a command buffer runs it on
// the device at once (so globals set through it take effect then); DrawRenderers draws.
#include <string_view>

#include "engine/render/render_device.h"

namespace Engine {

class ScriptableRenderContext {
public:
    explicit ScriptableRenderContext(RenderDevice& device) : device_(device) {}

    void ExecuteCommandBuffer(CommandBuffer& buffer) { device_.Execute(buffer); }
    void DrawRenderers(const CullingResults& culling, const DrawingSettings& drawing,
                       const FilteringSettings& filtering, std::string_view label = {}) {
        device_.DrawRenderers(label, culling, drawing, filtering);
    }
    void Submit() {}

    RenderDevice& device() { return device_; }

private:
    RenderDevice& device_;
};

}  // namespace Engine

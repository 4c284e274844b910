#pragma once
// ScriptableRenderPass: one pass of a renderer feature, run at its injection point of the
// camera's frame. Per camera the renderer calls, for each enqueued pass in injection-point order:
// OnCameraSetup, Configure, then Execute; after the camera OnCameraCleanup, then FrameCleanup.
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/render/render_target.h"
#include "engine/render/render_texture.h"

namespace Engine {

class CommandBuffer;
class ScriptableRenderContext;
struct RenderingData;

// Injection points: where in the camera's frame a pass runs.
namespace RenderPassEvent {
inline constexpr int BeforeRendering = 0;
inline constexpr int BeforeRenderingShadows = 50;
inline constexpr int AfterRenderingShadows = 100;
inline constexpr int BeforeRenderingPrePasses = 150;
inline constexpr int AfterRenderingPrePasses = 200;
inline constexpr int BeforeRenderingOpaques = 250;
inline constexpr int AfterRenderingOpaques = 300;
inline constexpr int BeforeRenderingSkybox = 350;
inline constexpr int AfterRenderingSkybox = 400;
inline constexpr int BeforeRenderingTransparents = 450;
inline constexpr int AfterRenderingTransparents = 500;
inline constexpr int BeforeRenderingPostProcessing = 550;
inline constexpr int AfterRenderingPostProcessing = 600;
inline constexpr int AfterRendering = 1000;
}  // namespace RenderPassEvent

enum class ClearFlag { None = 0, Color = 1, Depth = 2, Stencil = 4, All = 7 };

class ScriptableRenderPass {
public:
    virtual ~ScriptableRenderPass() = default;

    int renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
    // The profiling tag and command-buffer label.
    std::string profilingName;

    virtual void OnCameraSetup(CommandBuffer& /*cmd*/, const RenderingData& /*renderingData*/) {}
    virtual void Configure(CommandBuffer& /*cmd*/,
                           const RenderTextureDescriptor& /*cameraTextureDescriptor*/) {}
    virtual void Execute(ScriptableRenderContext& context, const RenderingData& renderingData) = 0;
    virtual void OnCameraCleanup(CommandBuffer& /*cmd*/) {}
    virtual void FrameCleanup(CommandBuffer& /*cmd*/) {}

    // The target and clear the renderer sets before Execute; without ConfigureTarget the pass
    // draws into the camera's colour and depth targets.
    void ConfigureTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth = {}) {
        colorAttachment_ = color;
        depthAttachment_ = depth;
        overridesTarget_ = true;
    }
    void ConfigureClear(ClearFlag flag, Color color) {
        clearFlag_ = flag;
        clearColor_ = color;
    }
    // Forgets the configured target and clear (the renderer calls it before OnCameraSetup).
    void ResetTarget() {
        overridesTarget_ = false;
        colorAttachment_ = {};
        depthAttachment_ = {};
        clearFlag_ = ClearFlag::None;
    }

    bool overridesTarget() const { return overridesTarget_; }
    RenderTargetIdentifier colorAttachment() const { return colorAttachment_; }
    RenderTargetIdentifier depthAttachment() const { return depthAttachment_; }
    ClearFlag clearFlag() const { return clearFlag_; }
    Color clearColor() const { return clearColor_; }

private:
    bool overridesTarget_ = false;
    RenderTargetIdentifier colorAttachment_, depthAttachment_;
    ClearFlag clearFlag_ = ClearFlag::None;
    Color clearColor_;
};

inline bool HasFlag(ClearFlag flags, ClearFlag flag) {
    return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

}  // namespace Engine

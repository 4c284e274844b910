#pragma once
// InstancedRendererManager: the service that culls and draws GPU-instanced batches once per
// frame after all per-frame updates (LateUpdate). It is off until Init finds its settings asset
// and StartRendering is called; it then draws every batch made by SetData / InitRenderers.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/rendering/instancing/camera_params.h"
#include "kestrune/rendering/instancing/instance_data.h"
#include "kestrune/rendering/instancing/instanced_renderer.h"

namespace Kestrune::InstancedRendering {

class InstancedRendererManager final : public MonoSingleton<InstancedRendererManager> {
public:
    // Initialised when InstancedRendererSetting is loaded (camera parameters zeroed), else not;
    // reading the asset before it is loaded logs the settings-asset error.
    void Init();
    // Replaces the batches by one per description. A description whose arrays do not match its
    // instance count is refused (std::invalid_argument naming it, nothing changed); none: nothing.
    void SetData(const std::optional<std::vector<std::shared_ptr<InstanceData>>>& instanceDatas);
    // Releases the batches, then makes one per description in order. Descriptions without
    // instances, mesh or material, or with mismatched arrays, are skipped with a logged error.
    void InitRenderers(const std::vector<std::shared_ptr<InstanceData>>& instanceDatas);
    // Lets the service cull and draw its batches after every frame.
    void StartRendering();
    // Stops drawing and releases every batch.
    void StopRendering();
    void ReleaseRenderers();
    bool HasRenderer() const { return !instancedRenderers.empty(); }

    // A copy of the camera parameters.
    InstancedRendering::CameraParams CameraParams() const { return cameraParams; }
    bool initialized() const { return _initialized; }
    bool doRender() const { return _doRender; }
    const std::vector<std::unique_ptr<InstancedRenderer>>& renderers() const { return instancedRenderers; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    // False (nothing drawn this frame) when the scene has no main camera.
    bool UpdateCameraParams();
    void Render();

    InstancedRendering::CameraParams cameraParams;
    Engine::Ref<Engine::Camera> mainCamera;
    std::vector<std::unique_ptr<InstancedRenderer>> instancedRenderers;
    bool _doRender = false;
    bool _initialized = false;
};

}  // namespace Kestrune::InstancedRendering

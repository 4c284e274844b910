#pragma once
// InstancedRendererManager: the service that culls and draws GPU-instanced batches once per
// frame after all per-frame updates. It is off until Init finds its settings asset and
// StartRendering is called.
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/rendering/instancing/camera_params.h"

namespace Kestrune::InstancedRendering {

class InstancedRendererManager final : public MonoSingleton<InstancedRendererManager> {
public:
    // Initialised when InstancedRendererSetting is loaded (camera parameters zeroed), else not;
    // reading the asset before it is loaded logs the settings-asset error.
    void Init();
    // Lets the service cull and draw its batches after every frame.
    void StartRendering();

    // A copy of the camera parameters.
    InstancedRendering::CameraParams CameraParams() const { return cameraParams; }
    bool initialized() const { return _initialized; }
    bool doRender() const { return _doRender; }

private:
    InstancedRendering::CameraParams cameraParams;
    bool _doRender = false;
    bool _initialized = false;
};

}  // namespace Kestrune::InstancedRendering

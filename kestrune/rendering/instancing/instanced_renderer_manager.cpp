#include "kestrune/rendering/instancing/instanced_renderer_manager.h"

#include "kestrune/rendering/instancing/instanced_renderer_setting.h"

namespace Kestrune::InstancedRendering {

void InstancedRendererManager::Init() {
    _initialized = InstancedRendererSetting::Instance() != nullptr;
    if (_initialized) cameraParams = InstancedRendering::CameraParams{};
}

void InstancedRendererManager::StartRendering() { _doRender = true; }

}  // namespace Kestrune::InstancedRendering

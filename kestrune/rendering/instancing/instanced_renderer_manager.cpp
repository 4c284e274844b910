/*
 * Keeps a list of instanced renderers and draws them from LateUpdate once Init has succeeded and
 * StartRendering has been called. SetData checks the descriptions and hands them to InitRenderers,
 * which rebuilds the list. On a drawn frame the camera's position and matrix go into cameraParams
 * first, then Render passes them with the loaded settings to the renderers.
 */
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"

#include <stdexcept>

#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"

namespace Kestrune::InstancedRendering {

void InstancedRendererManager::Init() {
    _initialized = InstancedRendererSetting::Instance() != nullptr;
    if (_initialized) cameraParams = InstancedRendering::CameraParams{};
}

void InstancedRendererManager::SetData(
    const std::optional<std::vector<std::shared_ptr<InstanceData>>>& instanceDatas) {
    if (!instanceDatas) return;
    // The whole list is checked before InitRenderers releases anything, so a throw here leaves the
    // current batches in place. Messages count from 1: index 0 is reported as description 1.
    for (size_t i = 0; i < instanceDatas->size(); ++i) {
        const InstanceData* d = (*instanceDatas)[i].get();
        if (!d)
            throw std::invalid_argument("InstancedRendererManager.SetData: description " +
                                        std::to_string(i + 1) + " is missing");
        if (std::string e = d->ArrayError(); !e.empty())
            throw std::invalid_argument("InstancedRendererManager.SetData: description " +
                                        std::to_string(i + 1) + ": " + e);
    }
    InitRenderers(*instanceDatas);
}

void InstancedRendererManager::InitRenderers(
    const std::vector<std::shared_ptr<InstanceData>>& instanceDatas) {
    ReleaseRenderers();
    for (size_t i = 0; i < instanceDatas.size(); ++i) {
        // A refused description leaves no empty slot, so later renderers move up: if the second of
        // three fails, the third sits at index 1 of instancedRenderers.
        try {
            instancedRenderers.push_back(std::make_unique<InstancedRenderer>(instanceDatas[i]));
        } catch (const std::invalid_argument& e) {
            Engine::Debug::LogError("InstancedRendererManager: description " + std::to_string(i + 1) +
                                    " is skipped: " + e.what());
        }
    }
}

void InstancedRendererManager::StartRendering() {
    _doRender = true;
}

void InstancedRendererManager::StopRendering() {
    _doRender = false;
    ReleaseRenderers();
}

void InstancedRendererManager::ReleaseRenderers() {
    for (auto& r : instancedRenderers)
        if (r) r->Release();
    instancedRenderers.clear();
}

bool InstancedRendererManager::UpdateCameraParams() {
    if (!mainCamera) mainCamera = Engine::Camera::main();
    const Engine::Camera* camera = mainCamera.Get();
    if (!camera) return false;
    const Engine::Vector3 p = camera->transform()->position();
    cameraParams.worldPosition = Engine::Vector4(p.x, p.y, p.z, 1);
    // Projection times view: a world point multiplied by vpMatrix goes to camera space first, then
    // to clip space.
    cameraParams.vpMatrix = camera->projectionMatrix() * camera->worldToCameraMatrix();
    return true;
}

void InstancedRendererManager::Render() {
    const InstancedRendererSetting* setting = InstancedRendererSetting::Loaded();
    if (!setting) return;
    for (auto& r : instancedRenderers)
        if (r) r->Render(*setting, cameraParams);
}

void InstancedRendererManager::LateUpdate() {
    // HasRenderer is tested before the camera, so a frame without batches skips the camera lookup
    // and leaves cameraParams as it was.
    if (!_initialized || !_doRender || !HasRenderer()) return;
    if (!UpdateCameraParams()) return;
    Render();
}

void InstancedRendererManager::OnDestroy() {
    ReleaseRenderers();
    MonoSingleton<InstancedRendererManager>::OnDestroy();
}

}  // namespace Kestrune::InstancedRendering

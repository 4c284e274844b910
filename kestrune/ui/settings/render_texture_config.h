#pragma once
// RenderTextureConfig: a named render-texture rig template (camera, placement of the rig's
// camera, object root and light). Authored as its own asset and listed by the UI settings.
#include <cstdint>
#include <string>

#include "engine/content/settings_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace Kestrune::UI {

class RenderTextureConfig : public Engine::SettingsAsset {
public:
    std::string ConfigName;
    Engine::Ref<Engine::GameObject> CameraObject;
    Engine::Ref<Engine::Camera> Camera;
    Engine::Ref<Engine::Light> Light;
    int32_t RendererIndex = 0;
    Engine::Vector3 StartPosition;
    Engine::Vector3 CameraPosition;
    Engine::Vector3 CameraRotation;
    Engine::Vector3 RootPosition;
    Engine::Vector3 RootRotation;
    Engine::Vector3 RootScale{1, 1, 1};
    Engine::Vector3 LightPosition;
    Engine::Vector3 LightRotation;

    // The layer of CameraObject (0 without one).
    int Layer() const;
};

}  // namespace Kestrune::UI

#pragma once
// UIRawImage: the raw-image widget of panels, scripts and cinematics. It shows a named texture
// through the UI root's texture manager or a live 3D object through a render-texture rig, and
// forwards rig adjustments to the rig that renders into the texture it shows.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/vector3.h"
#include "engine/ui/raw_image.h"
#include "kestrune/ui/root/texture_services.h"

namespace Kestrune::UI {

class UIRawImage : public Engine::RawImage {
public:
    // Shows the named texture; nothing when it already shows a texture of that name (the
    // callback is not called then).
    void SetTexture(const std::string& name, TextureCallback callback);
    // Gives the shown texture back (render textures to the render-texture manager) and clears it.
    void ReleaseTexture();
    // Shows `object` through a render texture of that size ("" for the default configuration)
    // and keeps the rig.
    std::shared_ptr<IRenderController> SetRenderTexture(Engine::GameObject* object, bool background,
                                                        int width, int height, const std::string& configName);
    // The rig that renders into the texture this widget shows; throws std::logic_error naming
    // `member` when there is none (no SetRenderTexture, or its texture was released since and the
    // rig may serve another widget now).
    IRenderController& Rig(const char* member);
    bool HasRig() const;

    void SetCameraRenderMode(int index) { Rig("SetCameraRenderMode").CameraRenderMode(index); }
    void SetOrthographic() { Rig("SetOrthographic").SetOrthographic(); }
    void SetPerspective(float fieldOfView) { Rig("SetPerspective").SetPerspective(fieldOfView); }
    void SetRenderGroupPosition(Engine::Vector3 position);
    void SetRenderCameraPosition(Engine::Vector3 p) { Rig("SetRenderCameraPosition").CameraPosition(p); }
    void SetRenderCameraRotation(Engine::Vector3 r) { Rig("SetRenderCameraRotation").CameraRotate(r); }
    void SetRenderRootPosition(Engine::Vector3 p) { Rig("SetRenderRootPosition").RootPosition(p); }
    void SetRenderRootRotation(Engine::Vector3 r) { Rig("SetRenderRootRotation").RootRotate(r); }
    void SetRenderRootScale(Engine::Vector3 s) { Rig("SetRenderRootScale").RootScale(s); }
    void SetRenderObjectPosition(Engine::Vector3 p) { Rig("SetRenderObjectPosition").Position(p); }
    void SetRenderObjectRotation(Engine::Vector3 r) { Rig("SetRenderObjectRotation").Rotate(r); }
    void SetRenderObjectScale(Engine::Vector3 s) { Rig("SetRenderObjectScale").Scale(s); }
    void SetRenderLightPosition(Engine::Vector3 p) { Rig("SetRenderLightPosition").SetLightPosition(p); }
    void StartRenderObjectLight(Engine::Vector3 r) { Rig("StartRenderObjectLight").StartLight(r); }
    void StopRenderObjectLight() { Rig("StopRenderObjectLight").StopLight(); }

private:
    std::shared_ptr<IRenderController> _renderController;
};

}  // namespace Kestrune::UI

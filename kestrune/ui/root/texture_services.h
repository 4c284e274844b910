#pragma once
// The texture services behind the UI root: the cache of named textures shown by raw images,
// and the render-texture manager that films a 3D object into a raw image through a rig.
// KesUI.Initialize makes one of each with the installed makers (the texture subsystem installs
// them); the root forwards its texture calls to them.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"

namespace Kestrune::UI {

// Runs once the texture is shown: (widget, texture).
using TextureCallback = std::function<void(Engine::RawImage*, Engine::Texture2D*)>;

class ITextureManager {
public:
    virtual ~ITextureManager() = default;
    // Shows the texture of that resource name on the widget; the callback runs at most once.
    virtual void SetTexture(Engine::RawImage& rawImage, const std::string& name,
                            TextureCallback callback) = 0;
    // The widget stops using the managed texture it shows (if the manager holds it).
    virtual void ReturnTexture(Engine::RawImage& rawImage) = 0;
    virtual std::string DumpTextureInfos(bool withColor) = 0;
};

// A render-texture rig: its camera films the objects under its root into Texture().
// Rotations are Euler angles in degrees; placements are local.
class IRenderController {
public:
    virtual ~IRenderController() = default;
    // The texture the rig's camera renders into; none while the rig is idle.
    virtual Engine::Texture* Texture() const = 0;
    virtual Engine::Transform* GroupRoot() const = 0;
    virtual void CameraRenderMode(int index) = 0;
    virtual void SetOrthographic() = 0;
    virtual void SetPerspective(float fieldOfView) = 0;
    virtual void CameraPosition(Engine::Vector3 position) = 0;
    virtual void CameraRotate(Engine::Vector3 euler) = 0;
    virtual void RootPosition(Engine::Vector3 position) = 0;
    virtual void RootRotate(Engine::Vector3 euler) = 0;
    virtual void RootScale(Engine::Vector3 scale) = 0;
    virtual void Position(Engine::Vector3 position) = 0;
    virtual void Rotate(Engine::Vector3 euler) = 0;
    virtual void Scale(Engine::Vector3 scale) = 0;
    virtual void SetLightPosition(Engine::Vector3 position) = 0;
    virtual void StartLight(Engine::Vector3 euler) = 0;
    virtual void StopLight() = 0;
};

class IRenderTextureManager {
public:
    virtual ~IRenderTextureManager() = default;
    // Shows `target` on the widget through a pooled render texture of that size and a rig of the
    // named configuration ("" for the default), with the shared background when asked.
    virtual std::shared_ptr<IRenderController> SetTexture(Engine::RawImage& rawImage,
                                                          Engine::GameObject& target, bool background,
                                                          int width, int height,
                                                          const std::string& configName) = 0;
    // Takes back the render texture the widget shows and stops its rig.
    virtual void ReturnTexture(Engine::RawImage& rawImage) = 0;
    // Whether `texture` is one of the render textures this manager hands out.
    virtual bool IsRenderTexture(const Engine::Texture* texture) const = 0;
};

struct TextureServiceMakers {
    std::function<std::unique_ptr<ITextureManager>()> textureManager;
    // Makes the manager working under the root object "RenderTextureManager".
    std::function<std::unique_ptr<IRenderTextureManager>(Engine::Transform& root)> renderTextureManager;
};

}  // namespace Kestrune::UI

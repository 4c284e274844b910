#pragma once
// A render-texture rig under the render-texture root: group "RenderTextureGroup" with the camera
// "RenderTextureCamera", the light object "RenderTextureLight" and the object root
// "RenderTextureRoot". Shaped by a RenderTextureConfig of the UI settings (none: engine defaults):
// its template camera, pipeline data and light are copied onto the rig's own. Objects placed in
// it are borrowed and put back on StopRender. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/additional_camera_data.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "kestrune/ui/root/texture_services.h"
#include "kestrune/ui/settings/render_texture_config.h"

namespace Kestrune::UI {

class RenderController : public IRenderController {
public:
    // Unknown names fall back to the default configuration.
    RenderController(Engine::Transform* parent, float offsetX, const std::string& configName);

    Engine::Texture* Texture() const override;
    Engine::Transform* GroupRoot() const override;
    Engine::Transform* ObjectsRoot() const;
    // Run at the end of every camera or light copy (rig component, template); none by default.
    static inline std::function<void(Engine::Camera&, Engine::Camera*)> OnConfigCamera;
    static inline std::function<void(Engine::Light&, Engine::Light*)> OnConfigLight;

    Engine::Camera* RigCamera() const { return _camera.Get(); }
    Engine::AdditionalCameraData* RigCameraData() const;
    Engine::Light* RigLight() const { return _light.Get(); }
    Engine::GameObject* LightObject() const { return _light ? _light->gameObject() : nullptr; }
    // The configuration's name; "" without one.
    const std::string& ConfigName() const { return _configName; }
    bool IsIdle() const { return !Texture(); }

    // Switches to the named configuration; an unknown name logs an error and changes nothing.
    void ApplyConfig(const std::string& configName, bool applyCameraTransform, bool applyLightTransform,
                     bool applyRootTransform);
    void ApplyCamera(const Engine::Camera* cameraCfg, const Engine::AdditionalCameraData* addCfg);
    void ApplyLight(const Engine::Light* lightCfg);
    void ApplyRoot();
    // Renders the camera once into its target (nothing without a render pipeline).
    void TakePhoto();
    void AddRenderObject(Engine::GameObject& object);
    void SetDefaultTransform(bool camera, bool light, bool root);
    void SetDefaultProjection();
    void StartRender(Engine::RenderTexture* texture, Engine::GameObject& object);
    // Puts every placed object that still exists back under its earlier parent (the scene root
    // when that parent is gone) with its earlier layer.
    void StopRender();

    void CameraRenderMode(int index) override;
    void SetOrthographic() override;
    void SetPerspective(float fieldOfView) override;
    void CameraPosition(Engine::Vector3 position) override;
    void CameraRotate(Engine::Vector3 euler) override;
    void RootPosition(Engine::Vector3 position) override;
    void RootRotate(Engine::Vector3 euler) override;
    void RootScale(Engine::Vector3 scale) override;
    // The object last started; nothing while none is shown.
    void Position(Engine::Vector3 position) override;
    void Rotate(Engine::Vector3 euler) override;
    void Scale(Engine::Vector3 scale) override;
    void SetLightPosition(Engine::Vector3 position) override;
    void StartLight(Engine::Vector3 euler) override;
    void StopLight() override;

private:
    struct Placed {
        Engine::Ref<Engine::GameObject> object;
        Engine::Ref<Engine::Transform> parent;
        bool hadParent = false;
        int layer = 0;
    };
    void Place(Engine::GameObject& object);
    int Layer() const;
    Engine::Camera* Template() const;
    Engine::AdditionalCameraData* TemplateData() const;
    Engine::Light* TemplateLight() const;
    Engine::Transform* Shown() const;

    Engine::Ref<RenderTextureConfig> _config;
    std::string _configName;
    Engine::Ref<Engine::GameObject> _group;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Light> _light;
    Engine::Ref<Engine::GameObject> _root;
    Engine::Ref<Engine::GameObject> _renderObject;
    std::vector<Placed> _renderObjects;
};

}  // namespace Kestrune::UI

/*
 * Builds a camera, a light and an object root under one group and fills them from a
 * configuration's templates. The constructor and ApplyConfig both push the template values through
 * ApplyCamera, ApplyLight and ApplyRoot. StartRender borrows an object through Place, gives the
 * camera its target texture and switches it on. StopRender clears the target, switches camera and
 * light off and hands the borrowed objects back. The parts are held by references that can go
 * dead, so methods test them before touching them.
 */
#include "kestrune/ui/render_textures/render_controller.h"

#include <algorithm>

#include "engine/log/debug.h"
#include "engine/render/render_pipeline.h"
#include "kestrune/core/base/extensions.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI {
namespace {

// A reference can still yield an object whose destruction has been requested, so a null test alone
// is not enough before using one.
bool Alive(const Engine::Object* object) {
    return object && !object->IsDestroyRequested();
}

Engine::GameObject* Child(const char* name, Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
}

}  // namespace

RenderController::RenderController(Engine::Transform* parent, float offsetX, const std::string& configName) {
    // Without loaded settings _config stays empty: Layer() then gives 0, the group starts from a
    // default Vector3 and the template copies are skipped.
    if (UISettings* settings = UISettings::Loaded()) {
        RenderTextureConfig* config = settings->GetRenderTextureConfig(configName);
        _config = config ? config : settings->DefaultRenderTextureConfig();
    }
    // Takes the name from the configuration found, not from the argument. After a fallback
    // ConfigName() thus reports the default's name, which RenderTextureManager compares when it
    // looks for an idle rig.
    if (_config) _configName = _config->ConfigName;
    const Engine::Vector3 start = _config ? _config->StartPosition : Engine::Vector3();

    _group = Child("RenderTextureGroup", parent);
    // offsetX keeps rigs apart along x: a StartPosition x of 5 with an offsetX of 2000 puts the
    // group at local x 2005.
    _group->transform()->SetLocalPosition(start + Engine::Vector3(offsetX, 0, 0));
    Engine::GameObject* cameraObject = Child("RenderTextureCamera", _group->transform());
    _camera = cameraObject->AddComponent<Engine::Camera>();
    cameraObject->AddComponent<Engine::AdditionalCameraData>();
    // The AdditionalCameraData must be on the object before this call, because ApplyCamera looks
    // it up there and skips the pipeline values when it finds none.
    ApplyCamera(Template(), TemplateData());
    Engine::GameObject* lightObject = Child("RenderTextureLight", _group->transform());
    _light = lightObject->AddComponent<Engine::Light>();
    ApplyLight(TemplateLight());
    // The light stays off until StartLight; StartRender does not switch it on.
    lightObject->SetActive(false);
    _root = Child("RenderTextureRoot", _group->transform());
    ApplyRoot();
    // The camera stays off until StartRender has given it a target texture.
    cameraObject->SetActive(false);
}

int RenderController::Layer() const {
    return _config ? _config->Layer() : 0;
}

// Null without a configuration, when the configuration has no camera, or when that camera is being
// destroyed. Callers then keep the rig camera's present values.
Engine::Camera* RenderController::Template() const {
    Engine::Camera* camera = _config ? _config->Camera.Get() : nullptr;
    return Alive(camera) ? camera : nullptr;
}

Engine::AdditionalCameraData* RenderController::TemplateData() const {
    Engine::Camera* camera = Template();
    return camera ? camera->gameObject()->GetComponent<Engine::AdditionalCameraData>() : nullptr;
}

Engine::Light* RenderController::TemplateLight() const {
    Engine::Light* light = _config ? _config->Light.Get() : nullptr;
    return Alive(light) ? light : nullptr;
}

Engine::AdditionalCameraData* RenderController::RigCameraData() const {
    Engine::Camera* camera = _camera.Get();
    return Alive(camera) ? camera->gameObject()->GetComponent<Engine::AdditionalCameraData>() : nullptr;
}

// Either argument may be null, and its part of the copy is then skipped. The layer is still set
// and OnConfigCamera still runs, so a hook must accept a null template. Nothing happens once the
// rig's camera is gone.
void RenderController::ApplyCamera(const Engine::Camera* t, const Engine::AdditionalCameraData* add) {
    Engine::Camera* camera = _camera.Get();
    if (!Alive(camera)) return;
    camera->gameObject()->SetLayer(Layer());
    Engine::AdditionalCameraData* data = RigCameraData();
    const bool both = data && add;
    // Copied ahead of the other pipeline values because the branch below reads it back from the
    // rig: an Overlay camera takes clearDepth, other types take the antialiasing, stopNaN and
    // dithering values.
    if (both) data->renderType = add->renderType;
    if (t) {
        camera->orthographic = t->orthographic;
        camera->orthographicSize = t->orthographicSize;
        camera->nearClipPlane = t->nearClipPlane;
        camera->farClipPlane = t->farClipPlane;
        camera->fieldOfView = t->fieldOfView;
        camera->cullingMask = t->cullingMask;
        camera->useOcclusionCulling = t->useOcclusionCulling;
        camera->depth = t->depth;
    }
    if (both) {
        if (_config) data->rendererIndex = _config->RendererIndex;
        data->renderPostProcessing = add->renderPostProcessing;
        if (data->renderType == Engine::CameraRenderType::Overlay) {
            data->clearDepth = add->clearDepth;
        } else {
            data->antialiasing = add->antialiasing;
            data->antialiasingQuality = add->antialiasingQuality;
            data->stopNaN = add->stopNaN;
            data->dithering = add->dithering;
        }
        data->requiresColorOption = add->requiresColorOption;
        data->requiresDepthOption = add->requiresDepthOption;
    } else if (data && _config) {
        // The renderer index belongs to the configuration, not to the template, so it applies even
        // when the template has no pipeline data.
        data->rendererIndex = _config->RendererIndex;
    }
    if (t) {
        camera->clearFlags = t->clearFlags;
        camera->backgroundColor = t->backgroundColor;
    }
    if (both) {
        data->volumeLayerMask = add->volumeLayerMask;
        data->volumeTrigger = add->volumeTrigger;
    }
    if (t) {
        camera->rect = t->rect;
        camera->allowHDR = t->allowHDR;
        camera->allowMSAA = t->allowMSAA;
        camera->allowDynamicResolution = t->allowDynamicResolution;
    }
    // Runs last, so what a hook changes on the rig's camera wins over the template's values.
    if (OnConfigCamera) OnConfigCamera(*camera, const_cast<Engine::Camera*>(t));
}

// As in ApplyCamera, a null template still sets the layer and runs the hook. Shape and shadow
// values are copied only for the light types and shadow modes selected below; skipped fields keep
// what an earlier configuration left in them.
void RenderController::ApplyLight(const Engine::Light* t) {
    Engine::Light* light = _light.Get();
    if (!Alive(light)) return;
    light->gameObject()->SetLayer(Layer());
    if (t) {
        light->color = t->color;
        light->cullingMask = t->cullingMask;
        light->renderMode = t->renderMode;
        light->intensity = t->intensity;
        light->bounceIntensity = t->bounceIntensity;
        light->type = t->type;
        light->shadows = t->shadows;
        light->renderingLayerMask = t->renderingLayerMask;
        light->lightShadowCasterMode = t->lightShadowCasterMode;
        light->useBoundingSphereOverride = t->useBoundingSphereOverride;
        light->boundingSphereOverride = t->boundingSphereOverride;
        light->useShadowMatrixOverride = t->useShadowMatrixOverride;
        light->shadowMatrixOverride = t->shadowMatrixOverride;
        light->useColorTemperature = t->useColorTemperature;
        light->colorTemperature = t->colorTemperature;
        light->flare = t->flare;
        // Tests the type just copied from the template. A Spot light takes its cone values and
        // range, a Directional light takes cull distances but no range, and other types take the
        // range alone.
        switch (light->type) {
            case Engine::LightType::Spot:
                light->spotShape = t->spotShape;
                light->spotAngle = t->spotAngle;
                light->innerSpotAngle = t->innerSpotAngle;
                light->range = t->range;
                break;
            case Engine::LightType::Directional:
                light->layerShadowCullDistances = t->layerShadowCullDistances;
                break;
            default:
                light->range = t->range;
                break;
        }
        if (light->shadows != Engine::LightShadows::None) {
            light->shadowStrength = t->shadowStrength;
            light->shadowResolution = t->shadowResolution;
            light->shadowCustomResolution = t->shadowCustomResolution;
            light->shadowBias = t->shadowBias;
            light->shadowNormalBias = t->shadowNormalBias;
            light->shadowNearPlane = t->shadowNearPlane;
            light->cookie = t->cookie;
            light->cookieSize = t->cookieSize;
        }
    }
    if (OnConfigLight) OnConfigLight(*light, const_cast<Engine::Light*>(t));
}

void RenderController::ApplyRoot() {
    if (Alive(_root.Get())) _root->SetLayer(Layer());
}

// The three flags choose only which local transforms return to the configuration's defaults;
// camera, light and layer settings are copied whatever the flags say. The group itself does not
// move, since StartPosition is read only in the constructor.
void RenderController::ApplyConfig(const std::string& configName, bool camera, bool light, bool root) {
    UISettings* settings = UISettings::Loaded();
    RenderTextureConfig* config = settings ? settings->GetRenderTextureConfig(configName) : nullptr;
    if (!config) {
        Engine::Debug::LogError("RenderController.ApplyConfig(" + configName + "): " + configName +
                                " not exist.");
        return;
    }
    // Must change before the calls below: SetDefaultTransform, the template getters and Layer()
    // all read _config.
    _config = config;
    _configName = config->ConfigName;
    SetDefaultTransform(camera, light, root);
    ApplyCamera(Template(), TemplateData());
    ApplyLight(TemplateLight());
    ApplyRoot();
}

void RenderController::TakePhoto() {
    Engine::Camera* camera = _camera.Get();
    if (!Alive(camera)) return;
    if (Engine::RenderPipeline* pipeline = Engine::RenderPipeline::current()) pipeline->RenderCamera(*camera);
}

// The target texture doubles as the busy mark: IsIdle tests it, and
// RenderTextureManager::ReturnTexture compares it to find the rig that draws into a given texture.
Engine::Texture* RenderController::Texture() const {
    return Alive(_camera.Get()) ? _camera->targetTexture.Get() : nullptr;
}
Engine::Transform* RenderController::GroupRoot() const {
    return Alive(_group.Get()) ? _group->transform() : nullptr;
}
Engine::Transform* RenderController::ObjectsRoot() const {
    return Alive(_root.Get()) ? _root->transform() : nullptr;
}

// Positions are local to the group, so resetting them keeps the rig's offset from its neighbours.
// Without a configuration the transforms stay as they are.
void RenderController::SetDefaultTransform(bool camera, bool light, bool root) {
    if (!_config) return;
    const RenderTextureConfig& c = *_config;
    if (camera && Alive(_camera.Get())) {
        _camera->transform()->SetLocalPosition(c.CameraPosition);
        _camera->transform()->SetLocalEulerAngles(c.CameraRotation);
    }
    if (light && Alive(_light.Get())) {
        _light->transform()->SetLocalPosition(c.LightPosition);
        _light->transform()->SetLocalEulerAngles(c.LightRotation);
    }
    if (root && Alive(_root.Get())) {
        _root->transform()->SetLocalPosition(c.RootPosition);
        _root->transform()->SetLocalEulerAngles(c.RootRotation);
        _root->transform()->SetLocalScale(c.RootScale);
    }
}

// Takes back what SetOrthographic or SetPerspective changed during an earlier use of the rig.
// Without a template the current projection stays.
void RenderController::SetDefaultProjection() {
    const Engine::Camera* t = Template();
    if (!t || !Alive(_camera.Get())) return;
    _camera->orthographic = t->orthographic;
    // Only the value that the projection uses is copied: an orthographic template leaves
    // fieldOfView alone, and a perspective one leaves orthographicSize alone.
    if (t->orthographic)
        _camera->orthographicSize = t->orthographicSize;
    else
        _camera->fieldOfView = t->fieldOfView;
    _camera->nearClipPlane = t->nearClipPlane;
    _camera->farClipPlane = t->farClipPlane;
}

void RenderController::Place(Engine::GameObject& object) {
    const bool placed = std::any_of(_renderObjects.begin(), _renderObjects.end(),
                                    [&](const Placed& p) { return p.object.Get() == &object; });
    // A second record would hold the rig's own root and layer as the object's earlier ones, and
    // StopRender would then leave the object in the rig.
    if (placed) return;
    Engine::Transform* parent = object.transform()->parent();
    // Parent and layer must be recorded before the next two calls overwrite them, because
    // StopRender restores from this record.
    _renderObjects.push_back({&object, parent, parent != nullptr, object.layer()});
    Extensions::SetLayer(&object, Layer(), true);
    object.transform()->SetParent(ObjectsRoot(), false);
    object.SetActive(true);
}

// Adds a further object to the picture without making it the target of Position, Rotate and Scale,
// which keep acting on the one last started.
void RenderController::AddRenderObject(Engine::GameObject& object) {
    Place(object);
}

// The object becomes the one that Shown() returns even if it was already placed. Objects from
// earlier calls stay under the root until StopRender.
void RenderController::StartRender(Engine::RenderTexture* texture, Engine::GameObject& object) {
    Place(object);
    _renderObject = &object;
    if (!Alive(_camera.Get())) return;
    // With a configuration, an index set through CameraRenderMode during an earlier use does not
    // carry over into this one.
    if (auto* data = _camera->gameObject()->GetComponent<Engine::AdditionalCameraData>(); data && _config)
        data->rendererIndex = _config->RendererIndex;
    _camera->targetTexture = texture;
    _camera->gameObject()->SetActive(true);
}

// Clearing the target makes IsIdle() true, which lets the manager hand the rig out again. A
// repeated call finds the list of placed objects empty and moves nothing.
void RenderController::StopRender() {
    if (Alive(_camera.Get())) {
        _camera->targetTexture = nullptr;
        _camera->gameObject()->SetActive(false);
    }
    if (Alive(_light.Get())) _light->gameObject()->SetActive(false);
    for (const Placed& p : _renderObjects) {
        Engine::GameObject* object = p.object.Get();
        if (!Alive(object)) continue;
        Extensions::SetLayer(object, p.layer, true);
        Engine::Transform* parent = p.parent.Get();
        object->transform()->SetParent(parent && Alive(parent->gameObject()) ? parent : nullptr, false);
    }
    _renderObjects.clear();
    _renderObject = nullptr;
}

// The index lasts until the next StartRender or ApplyCamera, which write the configuration's own
// index back when there is one.
void RenderController::CameraRenderMode(int index) {
    if (!Alive(_camera.Get())) return;
    if (auto* data = _camera->gameObject()->GetComponent<Engine::AdditionalCameraData>())
        data->rendererIndex = index;
}

// Size and clip planes come from the template; without one the mode still switches and the camera
// keeps its current values.
void RenderController::SetOrthographic() {
    if (!Alive(_camera.Get())) return;
    _camera->orthographic = true;
    if (const Engine::Camera* t = Template()) {
        _camera->orthographicSize = t->orthographicSize;
        _camera->nearClipPlane = t->nearClipPlane;
        _camera->farClipPlane = t->farClipPlane;
    }
}

// Unlike SetOrthographic, takes the view size from the caller and only the clip planes from the
// template.
void RenderController::SetPerspective(float fieldOfView) {
    if (!Alive(_camera.Get())) return;
    _camera->orthographic = false;
    _camera->fieldOfView = fieldOfView;
    if (const Engine::Camera* t = Template()) {
        _camera->nearClipPlane = t->nearClipPlane;
        _camera->farClipPlane = t->farClipPlane;
    }
}

// Null before the first StartRender, after StopRender and once the object is being destroyed;
// Position, Rotate and Scale then do nothing.
Engine::Transform* RenderController::Shown() const {
    Engine::GameObject* object = _renderObject.Get();
    return Alive(object) ? object->transform() : nullptr;
}

// This and the setters below work in local space and do nothing when their part is gone. Camera,
// light and root are placed relative to the group, the shown object relative to its parent.
void RenderController::CameraPosition(Engine::Vector3 p) {
    if (Alive(_camera.Get())) _camera->transform()->SetLocalPosition(p);
}
void RenderController::CameraRotate(Engine::Vector3 e) {
    if (Alive(_camera.Get())) _camera->transform()->SetLocalEulerAngles(e);
}
// Moves the placed objects together, as they are children of the root; Position moves just the one
// last started.
void RenderController::RootPosition(Engine::Vector3 p) {
    if (Engine::Transform* t = ObjectsRoot()) t->SetLocalPosition(p);
}
void RenderController::RootRotate(Engine::Vector3 e) {
    if (Engine::Transform* t = ObjectsRoot()) t->SetLocalEulerAngles(e);
}
void RenderController::RootScale(Engine::Vector3 s) {
    if (Engine::Transform* t = ObjectsRoot()) t->SetLocalScale(s);
}
void RenderController::Position(Engine::Vector3 p) {
    if (Engine::Transform* t = Shown()) t->SetLocalPosition(p);
}
void RenderController::Rotate(Engine::Vector3 e) {
    if (Engine::Transform* t = Shown()) t->SetLocalEulerAngles(e);
}
void RenderController::Scale(Engine::Vector3 s) {
    if (Engine::Transform* t = Shown()) t->SetLocalScale(s);
}
void RenderController::SetLightPosition(Engine::Vector3 p) {
    if (Alive(_light.Get())) _light->transform()->SetLocalPosition(p);
}
// Sets only the rotation; the position stays as SetLightPosition or the configuration left it.
// StopRender switches the light off again, so a later use of the rig has to call this anew.
void RenderController::StartLight(Engine::Vector3 e) {
    if (!Alive(_light.Get())) return;
    _light->gameObject()->SetActive(true);
    _light->transform()->SetLocalEulerAngles(e);
}
void RenderController::StopLight() {
    if (Alive(_light.Get())) _light->gameObject()->SetActive(false);
}

}  // namespace Kestrune::UI

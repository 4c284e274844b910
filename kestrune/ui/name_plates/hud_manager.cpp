/*
 * Places pooled plates over registered owners by projecting through the main camera and writing
 * local positions under the manager object. AddHUD builds a record and hands it to RequestPlate
 * with the two shared containers, _owners for lookup by address and _huds for the frame loop;
 * OnLoadHUD fills in the plate, and Forget undoes the registration. LateUpdate works once Start
 * has run and a main camera is live, using the TransformationParam that ComputeParameters derives
 * from the settings and both cameras. The registry and the texture manager are static, while
 * cameras and projection parameters belong to the instance.
 */
#include "kestrune/ui/name_plates/hud_manager.h"

#include <algorithm>
#include <any>
#include <exception>
#include <utility>

#include "engine/core/layer_mask.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/render/shader.h"
#include "kestrune/core/base/extensions.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/ui/hud_settings/hud_setting.h"
#include "kestrune/ui/name_plates/kes_hud.h"
#include "kestrune/ui/name_plates/plate_request.h"
#include "kestrune/ui/name_plates/viewport_projection.h"
#include "kestrune/ui/root/scene_search.h"

namespace Kestrune::HUD {
namespace {

template <class T>
T* Alive(const Engine::Ref<T>& ref) {
    T* object = ref.Get();
    return object && !object->IsDestroyRequested() ? object : nullptr;
}

// Asks for the loaded settings on each call, so values read through here follow a later load, with
// the defaults standing in until then. Values copied out, such as the squared cull distance in
// Start, do not follow.
const HUDSetting& Settings() {
    static const HUDSetting defaults;
    const HUDSetting* loaded = HUDSetting::Loaded();
    return loaded ? *loaded : defaults;
}

constexpr Engine::Vector3 kHiddenPosition(0, 0, -1000);

}  // namespace

// Scales pixels linearly into the rectangle: with a 1920 pixel wide camera and a rectangle at x -8
// with width 16, pixel 480 gives -8 + 0.25 * 16 = -4.
Engine::Vector3 TransformationParam::ProjectToUICameraSpace(Engine::Vector3 q) const {
    const Engine::Rect& rect = uiCameraScreenRect;
    const float x = rect.x + q.x / cameraPixelWidth * rect.width;
    const float y = rect.y + q.y / cameraPixelHeight * rect.height;
    const float span = viewDepthFar - viewDepthNear;
    // Depths outside the view range are clamped to its ends: with view range 0 to 40 and canvas
    // range 100 to 200, depth 10 gives 0.25 and lands at 125, while depth 60 lands at 200. The
    // span test avoids dividing by zero when both ends are equal.
    const float fraction = span != 0 ? std::clamp((q.z - viewDepthNear) / span, 0.0f, 1.0f)
                                     : (q.z > viewDepthNear ? 1.0f : 0.0f);
    return Engine::Vector3(x, y,
                           canvasDepthRangeNear + fraction * (canvasDepthRangeFar - canvasDepthRangeNear));
}

int HUDManager::HudLayer() {
    static const int layer = Engine::LayerMask::NameToLayer("UI");
    return layer;
}

void HUDManager::Initialize() {
    _textureManager = std::make_shared<TTextureManager<HUDControl>>();
    Engine::Shader::SetGlobalFloat("_MinSize", 0.1f);
    const HUDSetting& settings = Settings();
    SetHUDControlParams(settings.DefaultTitleTextureTilingOffset(), settings.NoGuildNameOffset());
    UI::KesHUD::SetActive(true);
    UI::KesHUD* layer = nullptr;
    if (Engine::GameObject* root = UI::FindActiveObject("KesUI"))
        if (Engine::Transform* found = root->transform()->Find("KesHUD"))
            layer = found->gameObject()->GetComponent<UI::KesHUD>();
    // KesHUD::AddHUD reads OffsetY from its current instance once, at registration, so owners
    // added before this point keep the former offset.
    if (layer)
        layer->OffsetY = settings.HeightOffset();
    else
        Engine::Debug::LogWarning("HUDManager.Initialize: no KesHUD at KesUI/KesHUD");
}

void HUDManager::SetHUDControlParams(Engine::Vector4 titleTextureTilingOffset, float noGuildNameOffset) {
    _titleTextureTilingOffset = titleTextureTilingOffset;
    _noGuildNameOffset = noGuildNameOffset;
}

void HUDManager::SetHUDMinSize(float size) {
    Engine::Shader::SetGlobalFloat("_MinSize", size);
}

void HUDManager::AddHUD(Engine::Transform* owner, float ownerHeight, OnLoadCallback onLoad) {
    if (!owner || owner->IsDestroyRequested()) return;
    if (auto it = _owners.find(owner); it != _owners.end()) {
        if (Alive(it->second->owner)) return;
        Forget(it->second);  // a destroyed owner whose address is used again
    }
    auto info = std::make_shared<HUDInfo>();
    info->owner = owner;
    info->key = owner;
    info->ownerHeight = ownerHeight;
    info->templateName = Settings().HUDTemplateName();
    RequestPlate(_owners, _huds, info, info->templateName, std::move(onLoad), &HUDManager::OnLoadHUD);
}

void HUDManager::OnLoadHUD(const std::shared_ptr<HUDInfo>& info, Engine::Object* resource,
                           const OnLoadCallback& onLoad) {
    auto* plate = dynamic_cast<Engine::GameObject*>(resource);
    // Without a game object the record stays registered but has no plate, and LateUpdate skips it.
    if (!plate) return;
    info->plateObject = plate;
    plate->SetActive(true);
    if (HudLayer() >= 0) Extensions::SetLayer(plate, HudLayer(), true);
    info->controller = plate->GetComponent<HUDControl>();
    info->transform = plate->transform();
    plate->transform()->SetParent(Instance()->transform(), false);
    if (!onLoad) return;
    try {
        onLoad(plate);
    } catch (const std::exception& error) {
        Engine::Debug::LogException(error);
    }
}

void HUDManager::Forget(const std::shared_ptr<HUDInfo>& info) {
    info->removed = true;
    if (Engine::GameObject* plate = Alive(info->plateObject)) {
        // Pending texture requests are cancelled before the plate goes back, because the pool can
        // hand the same control to another owner.
        if (HUDControl* control = Alive(info->controller))
            if (_textureManager) _textureManager->CancelPending(control);
        Resource::Pool::KesPool::Return(info->templateName, plate);
    }
    info->plateObject = nullptr;
    _owners.erase(info->key);
    std::erase(_huds, info);
}

// Passes a copy of the shared pointer: Forget erases the map entry and afterwards still compares
// its argument with _huds, so a reference into the map would dangle.
void HUDManager::RemoveHUD(Engine::Transform* owner) {
    if (auto it = _owners.find(owner); it != _owners.end()) Forget(std::shared_ptr<HUDInfo>(it->second));
}

void HUDManager::RemoveAllHUD() {
    while (!_huds.empty()) Forget(std::shared_ptr<HUDInfo>(_huds.back()));
}

void HUDManager::ChangeHeight(Engine::Transform* owner, float ownerHeight) {
    if (auto it = _owners.find(owner); it != _owners.end()) it->second->ownerHeight = ownerHeight;
}

const HUDManager::HUDInfo* HUDManager::Find(const Engine::Transform* owner) {
    auto it = _owners.find(owner);
    return it == _owners.end() ? nullptr : it->second.get();
}

bool HUDManager::Cameras() {
    // Taken again when a scene load destroyed the ones held.
    bool changed = false;
    if (!Alive(_mainCamera)) {
        _mainCamera = Engine::Camera::main();
        _mainCameraTransform = _mainCamera ? _mainCamera->transform() : nullptr;
        changed = static_cast<bool>(_mainCamera);
    }
    if (!Alive(_uiCamera)) {
        Engine::GameObject* object = UI::FindActiveObject("UI Camera");
        _uiCamera = object ? object->GetComponent<Engine::Camera>() : nullptr;
        _uiCameraTransform = _uiCamera ? _uiCamera->transform() : nullptr;
        changed = changed || static_cast<bool>(_uiCamera);
    }
    if (changed) ComputeParameters();
    return Alive(_mainCamera) != nullptr;
}

void HUDManager::Start() {
    const float cull = Settings().CullDistance();
    _sqrCullDistance = cull * cull;
    _started = true;
    Cameras();
    // Cameras recomputes just when it picked up a camera; this call fills the depth ranges even
    // when none was found.
    ComputeParameters();
}

void HUDManager::OnScreenParameterChange() {
    ComputeParameters();
}

void HUDManager::ComputeParameters() {
    const HUDSetting& settings = Settings();
    TransformationParam& p = transformationParam;
    p.canvasDepthRangeNear = settings.CanvasDepthRange().x;
    p.canvasDepthRangeFar = settings.CanvasDepthRange().y;
    p.viewDepthNear = settings.ViewDepthRange().x;
    p.viewDepthFar = settings.ViewDepthRange().y;
    Engine::Camera* main = Alive(_mainCamera);
    if (!main) return;
    p.cameraPixelWidth = static_cast<float>(main->pixelWidth());
    p.cameraPixelHeight = static_cast<float>(main->pixelHeight());
    if (Engine::Camera* ui = Alive(_uiCamera)) {
        const float s = ui->orthographicSize, a = main->aspect();
        const Engine::Vector3 at = ui->transform()->position();
        // The orthographic size is half the view height: size 5 and aspect 2 at the origin give a
        // rectangle starting at (-10, -5), 20 wide and 10 high. The aspect is the main camera's,
        // so the rectangle has the proportions of its screen.
        p.uiCameraScreenRect = Engine::Rect(at.x - 0.5f * (a * 2 * s), at.y - s, a * 2 * s, 2 * s);
    }
}

void HUDManager::LateUpdate() {
    if (!_started || !Cameras()) return;
    const HUDSetting& settings = Settings();
    const float h = settings.HeightOffset();
    const Engine::Vector3 unit = settings.UnitScale();
    const ViewportProjection projection(*_mainCamera.Get());
    const Engine::Vector3 c = projection.position();
    const Engine::Vector3 f = projection.forward();
    _dead.clear();
    for (const std::shared_ptr<HUDInfo>& info : _huds) {
        Engine::Transform* owner = Alive(info->owner);
        if (!owner) {
            _dead.push_back(info);
            continue;
        }
        Engine::Transform* t = Alive(info->transform);
        HUDControl* control = Alive(info->controller);
        if (!t || !Alive(info->plateObject)) continue;  // not delivered yet
        const Engine::Vector3 o = owner->position();
        const Engine::Vector3 d = o - c;
        const float sqr = d.sqrMagnitude();
        // Distance and direction are tested at the owner's own position, before any height is
        // added. There is no test against the screen edges, so an owner ahead of the camera but
        // off screen is projected past the rectangle.
        const bool visible = control && control->Active() && sqr <= _sqrCullDistance && sqr >= 1e-10f &&
                             Engine::Vector3::Dot(f, d) > 0;
        if (!visible) {
            t->SetLocalPosition(kHiddenPosition);
            continue;
        }
        const Engine::Vector3 q =
            projection.WorldToScreenPoint(Engine::Vector3(o.x, o.y + h + info->ownerHeight, o.z));
        t->SetLocalPosition(transformationParam.ProjectToUICameraSpace(q));
        t->SetLocalScale(unit);
    }
    // Removal waits until the loop has ended because Forget erases from _huds, which would
    // invalidate the iteration.
    for (const std::shared_ptr<HUDInfo>& info : _dead) Forget(info);
    _dead.clear();
}

}  // namespace Kestrune::HUD

/*
 * Lays out canvas plates over registered owners, with a static registry and one current layer
 * object doing the placing. AddHUD, SetActive and plate delivery go through Instance, which builds
 * a layer when none is live, while Awake and OnDestroy keep the shared pointer current. Start must
 * run before LateUpdate does any work, since it makes the parking object and reads the layer size.
 * A LateUpdate pass then moves plates between the layer and the parking object, drops records of
 * dead owners, and finally sorts the rest so that their indices serve as sibling positions.
 */
#include "kestrune/ui/name_plates/kes_hud.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/ui/ui_object.h"
#include "kestrune/resources/pool/kes_pool.h"
#include "kestrune/ui/name_plates/plate_order.h"
#include "kestrune/ui/name_plates/plate_request.h"
#include "kestrune/ui/name_plates/viewport_projection.h"
#include "kestrune/ui/root/scene_search.h"

namespace Kestrune::UI {
namespace {

constexpr const char* kPlateTemplate = "BaseHUD";

// A Ref can still resolve to an object whose destruction has been requested, so both states count
// as gone.
template <class T>
T* Alive(const Engine::Ref<T>& ref) {
    T* object = ref.Get();
    return object && !object->IsDestroyRequested() ? object : nullptr;
}

}  // namespace

KesHUD* KesHUD::Current() {
    return Alive(_instance);
}

KesHUD* KesHUD::Instance() {
    if (KesHUD* live = Current()) return live;
    Engine::GameObject* object = Engine::CreateUIObject("KesHUD");
    KesHUD* hud = object->AddComponent<KesHUD>();
    // Set here as well as in Awake, so the pointer is valid no matter when the engine runs Awake.
    _instance = hud;
    if (Engine::GameObject* ui = FindActiveObject("UI"))
        object->transform()->SetParent(ui->transform(), true);
    return hud;
}

void KesHUD::Awake() {
    _instance = this;
}

// A replaced layer may be destroyed after its successor woke, so the pointer is cleared just when
// it still names this one.
void KesHUD::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

void KesHUD::Start() {
    _rectTransform = gameObject()->GetComponent<Engine::RectTransform>();
    if (Engine::RectTransform* rect = _rectTransform.Get())
        _resolution = Engine::Vector2(rect->rect().width, rect->rect().height);
    Engine::GameObject* hide = Engine::GameObject::Create("HideHUD", gameObject()->scene());
    hide->transform()->SetParent(transform(), false);
    hide->transform()->SetLocalPosition(Engine::Vector3());
    hide->transform()->SetLocalScale(Engine::Vector3::one);
    // Plates parked under this inactive object are hidden while their own active flags stay
    // untouched.
    hide->SetActive(false);
    _hide = hide;
    MainCamera();
    _canvasScaler = gameObject()->GetComponentInParent<Engine::CanvasScaler>();
    // Squared once so the frame loop can compare without a square root: 40 becomes 1600. Later
    // changes to CullingDistance are not picked up.
    _sqrCullingDistance = CullingDistance * CullingDistance;
    _started = true;
}

Engine::Camera* KesHUD::MainCamera() {
    // Taken again when a scene load destroyed the one held.
    if (Engine::Camera* camera = Alive(_camera)) return camera;
    _camera = Engine::Camera::main();
    _cameraTransform = _camera ? _camera->transform() : nullptr;
    return _camera.Get();
}

void KesHUD::AddHUD(Engine::Transform* owner, float ownerHeight, OnLoadCallback onLoad) {
    if (!owner || owner->IsDestroyRequested()) return;
    if (auto it = _owners.find(owner); it != _owners.end()) {
        if (Alive(it->second->owner)) return;
        Forget(it->second);  // a destroyed owner whose address is used again
    }
    auto info = std::make_shared<HUDInfo>();
    info->owner = owner;
    info->key = owner;
    // The offset is folded in at registration: offset 0.5 and height 1.8 store 2.3, and later
    // changes to OffsetY do not move this owner.
    info->ownerHeight = Instance()->OffsetY + ownerHeight;
    HUD::RequestPlate(_owners, _huds, info, kPlateTemplate, std::move(onLoad), &KesHUD::OnLoadHUD);
}

void KesHUD::OnLoadHUD(const std::shared_ptr<HUDInfo>& info, Engine::Object* resource,
                       const OnLoadCallback& onLoad) {
    auto* plate = dynamic_cast<Engine::GameObject*>(resource);
    if (!plate) return;
    KesHUD* hud = Instance();
    info->plateObject = plate;
    plate->SetActive(true);
    Engine::RectTransform* rect = plate->GetComponent<Engine::RectTransform>();
    info->transform = rect;
    plate->transform()->SetParent(hud->transform(), false);
    plate->transform()->SetLocalPosition(Engine::Vector3());
    plate->transform()->SetLocalScale(Engine::Vector3::one);
    plate->transform()->SetLocalRotation(Engine::Quaternion::identity);
    if (rect) rect->sizeDelta = Engine::Vector2(0, 0);
    // Lets the next LateUpdate park the plate if its owner is out of view. Parking is skipped for
    // records not marked active, so without this the plate would stay at the layer's origin.
    info->active = true;
    if (!onLoad) return;
    try {
        onLoad(plate);
    } catch (const std::exception& error) {
        Engine::Debug::LogException(error);
    }
}

void KesHUD::Forget(const std::shared_ptr<HUDInfo>& info) {
    info->removed = true;
    if (Engine::GameObject* plate = Alive(info->plateObject))
        Resource::Pool::KesPool::Return(kPlateTemplate, plate);
    info->plateObject = nullptr;
    _owners.erase(info->key);
    std::erase(_huds, info);
}

// The copy keeps the record alive while Forget erases the map entry that holds it.
void KesHUD::RemoveHUD(Engine::Transform* owner) {
    if (auto it = _owners.find(owner); it != _owners.end()) Forget(std::shared_ptr<HUDInfo>(it->second));
}

void KesHUD::RemoveAllHUD() {
    while (!_huds.empty()) Forget(std::shared_ptr<HUDInfo>(_huds.back()));
}

// Creates the layer when none is live, even if it is only to be switched off.
void KesHUD::SetActive(bool active) {
    Instance()->gameObject()->SetActive(active);
}

// Hands out the live vector, so adding or removing owners while iterating over it breaks the
// iteration.
const std::vector<std::shared_ptr<KesHUD::HUDInfo>>& KesHUD::Records() {
    return _huds;
}

const KesHUD::HUDInfo* KesHUD::Find(const Engine::Transform* owner) {
    auto it = _owners.find(owner);
    return it == _owners.end() ? nullptr : it->second.get();
}

bool KesHUD::CheckActive(Engine::Vector3 cameraForward, Engine::Vector3 ownerDirection,
                         Engine::Vector3 viewportPoint) const {
    // The edges count as inside: an x of 1 passes and 1.01 fails.
    if (viewportPoint.x < 0 || viewportPoint.x > 1 || viewportPoint.y < 0 || viewportPoint.y > 1)
        return false;
    const float sqr = ownerDirection.sqrMagnitude();
    if (sqr > _sqrCullingDistance) return false;
    if (sqr < 1e-10f) return false;  // shorter than 0.00001: normalises to zero
    return Engine::Vector3::Dot(cameraForward, ownerDirection) > 0;
}

void KesHUD::LateUpdate() {
    if (!_started) return;
    Engine::Camera* camera = MainCamera();
    Engine::RectTransform* layer = Alive(_rectTransform);
    Engine::GameObject* hide = Alive(_hide);
    if (!camera || !layer || !hide) return;
    const HUD::ViewportProjection projection(*camera);
    const Engine::Vector3 cameraPosition = projection.position();
    const Engine::Vector3 forward = projection.forward();
    Engine::Transform* own = transform();
    Engine::Transform* hideRoot = hide->transform();
    _dead.clear();
    for (const std::shared_ptr<HUDInfo>& info : _huds) {
        Engine::Transform* owner = Alive(info->owner);
        if (!owner) {
            _dead.push_back(info);
            continue;
        }
        Engine::GameObject* plate = Alive(info->plateObject);
        Engine::RectTransform* rect = Alive(info->transform);
        if (!plate || !rect) {  // not delivered yet, or destroyed by someone else
            info->cameraDistance = 0;
            info->active = false;
            continue;
        }
        const Engine::Vector3 p = owner->position();
        const Engine::Vector3 anchor(p.x, p.y + info->ownerHeight, p.z);
        const Engine::Vector3 d = anchor - cameraPosition;
        // Distance and direction first: a plate they hide needs no projection.
        const float sqr = d.sqrMagnitude();
        bool visible = sqr <= _sqrCullingDistance && sqr >= 1e-10f && Engine::Vector3::Dot(forward, d) > 0;
        Engine::Vector3 v;
        if (visible) {
            v = projection.WorldToViewportPoint(anchor);
            visible = CheckActive(forward, d, v);
        }
        Engine::Transform* plateTransform = plate->transform();
        if (visible) {
            // The parent is compared first so that a plate is moved when its state changes and not
            // on every frame.
            if (plateTransform->parent() != own) plateTransform->SetParent(own, true);
            info->active = true;
            info->cameraDistance = std::sqrt(sqr);
            // Viewport point (0.5, 0.25) on a 1920 by 1080 layer gives (960, 270).
            rect->anchoredPosition = Engine::Vector2(v.x * _resolution.x, v.y * _resolution.y);
        } else {
            if (info->active && plateTransform->parent() != hideRoot)
                plateTransform->SetParent(hideRoot, true);
            info->active = false;
            info->cameraDistance = 0;
        }
    }
    for (const std::shared_ptr<HUDInfo>& info : _dead) Forget(info);
    _dead.clear();
    // Visible records have a distance above zero and the others exactly 0, so the sort puts the
    // visible ones first and i can serve as the sibling index below: distances 12, 0 and 30 become
    // 30, 12, 0, and the two visible plates take indices 0 and 1.
    SortByDistance();
    const std::vector<Engine::Transform*>& children = own->children();
    for (size_t i = 0; i < _huds.size(); ++i) {
        const HUDInfo& info = *_huds[i];
        if (!info.active) continue;
        // The active flag was set earlier in this same pass, after the plate tested alive, which
        // is why Get is used here without a check.
        Engine::Transform* t = info.plateObject.Get()->transform();
        if (i < children.size() && children[i] == t) continue;  // already in place
        t->SetSiblingIndex(static_cast<int>(i));
    }
}

void KesHUD::SortByDistance() {
    HUD::SortFarToNear(_huds, [](const std::shared_ptr<HUDInfo>& info) { return info->cameraDistance; });
}

}  // namespace Kestrune::UI

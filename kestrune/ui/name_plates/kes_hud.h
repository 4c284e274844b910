#pragma once
// KesHUD: the screen-space name-plate layer. Scripts register owners with a height; each owner
// gets a plate from the pool ("BaseHUD"), and every LateUpdate the plate is put at the main
// camera's viewport point above its owner, parked under the inactive "HideHUD" while the owner is
// out of view, behind the camera or farther than CullingDistance, and ordered far to near among
// the layer's children. The registry is process-wide. Records without a plate yet are skipped;
// an owner destroyed without RemoveHUD loses its record (the plate goes back to the pool); a
// plate delivered after RemoveHUD goes straight back to the pool. Main thread only.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Kestrune::UI {

class KesHUD : public Engine::Behaviour {
public:
    using OnLoadCallback = std::function<void(Engine::GameObject* plate)>;

    class HUDInfo {
    public:
        Engine::Ref<Engine::Transform> owner;
        float ownerHeight = 0;
        Engine::Ref<Engine::GameObject> plateObject;
        Engine::Ref<Engine::RectTransform> transform;
        float cameraDistance = 0;
        bool active = false;
        // Larger distances first.
        int CompareTo(const HUDInfo& other) const {
            return cameraDistance > other.cameraDistance ? -1 : cameraDistance < other.cameraDistance ? 1 : 0;
        }

        // Bookkeeping of the layer: the address the record is filed under, and whether it was removed
        // (a plate arriving later goes back to the pool).
        const Engine::Transform* key = nullptr;
        bool removed = false;
    };

    float CullingDistance = 40;
    float MinScale = 0.5f;
    float CameraScaleDistance = 10;
    float OffsetY = 0.5f;

    // The instance; without one, a new "KesHUD" object under the scene object "UI".
    static KesHUD* Instance();
    static KesHUD* Current();
    // Ignored for a registered owner or none.
    static void AddHUD(Engine::Transform* owner, float ownerHeight, OnLoadCallback onLoad);
    static void RemoveHUD(Engine::Transform* owner);
    static void SetActive(bool active);
    // Returns every plate to the pool and forgets every owner.
    static void RemoveAllHUD();
    static const std::vector<std::shared_ptr<HUDInfo>>& Records();
    static const HUDInfo* Find(const Engine::Transform* owner);

    bool CheckActive(Engine::Vector3 cameraForward, Engine::Vector3 ownerDirection,
                     Engine::Vector3 viewportPoint) const;
    Engine::Vector2 Resolution() const { return _resolution; }
    Engine::Transform* HideRoot() const { return _hide ? _hide->transform() : nullptr; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static void OnLoadHUD(const std::shared_ptr<HUDInfo>& info, Engine::Object* resource,
                          const OnLoadCallback& onLoad);
    static void Forget(const std::shared_ptr<HUDInfo>& info);
    Engine::Camera* MainCamera();
    void SortByDistance();

    float _sqrCullingDistance = 1600;
    bool _started = false;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Vector2 _resolution;
    Engine::Ref<Engine::GameObject> _hide;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Transform> _cameraTransform;
    Engine::Ref<Engine::CanvasScaler> _canvasScaler;
    std::vector<std::shared_ptr<HUDInfo>> _dead;  // reused per frame

    static inline Engine::Ref<KesHUD> _instance;
    static inline std::vector<std::shared_ptr<HUDInfo>> _huds;
    static inline std::unordered_map<const Engine::Transform*, std::shared_ptr<HUDInfo>> _owners;
};

}  // namespace Kestrune::UI

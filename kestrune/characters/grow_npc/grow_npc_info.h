#pragma once
// GrowNpcInfo: a placement marker for a scene object or a decoration. At start it takes its pose,
// obstacle box and model from its event asset; every frame it takes the event asset's name and,
// with isCorrectPosition, snaps onto the ground of GrowNpcSetting's layers after it moved (the
// nearest of the hits of a 1,000 m ray cast down from 500 m above it).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision/physics.h"
#include "kestrune/characters/grow_npc/grow_npc_loader.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::GrowNpc {

class GrowNpcSetting;

class GrowNpcInfo : public Engine::Behaviour {
public:
    static constexpr float kSnapRayHeight = 500;
    static constexpr float kSnapRayLength = 1000;

    EGrowNpcKind growNpcKind = EGrowNpcKind::SceneObject;
    Engine::Ref<Engine::Object> eventAsset;
    bool isCorrectPosition = false;

    void SyncEventAsset();
    // Destroys the present model at once and shows `model` under the marker with its local values.
    void SetModel(Engine::GameObject* model);
    void SetPositionListener(Engine::Vector3 position) {}

    Engine::GameObject* modelObject() const { return _modelObject.Get(); }
    bool isObstacle() const { return _isObstacle; }
    Engine::Vector3 obstacleScale() const { return _obstacleScale; }

    void Start() override;
    void Update() override;

private:
    void SyncTransform(const GrowNpcSetting& setting);
    void SyncObstacle(const GrowNpcSetting& setting);
    void SyncModel(GrowNpcSetting& setting);
    void SyncSceneObjectModel(const GrowNpcSetting& setting, IGrowNpcLoader& loader);
    void SyncDecorationModel(const GrowNpcSetting& setting, IGrowNpcLoader& loader);
    void CorrectPosition();
    bool MovedSinceSnap() const;

    struct Pose {
        Engine::Vector3 position, scale;
        Engine::Quaternion rotation;
    };
    Pose CurrentPose() const;

    Engine::Ref<Engine::GameObject> _modelObject;
    int _npcType = 0;
    int _npcId = 0;
    std::string _objName;
    bool _isObstacle = false;
    Engine::Vector3 _obstacleScale;
    int _obstacleWidth = 0;
    int _obstacleLength = 0;
    std::optional<Pose> _snappedPose;  // the pose after the last snap; none before the first
    std::vector<Engine::RaycastHit> _hits;
};

}  // namespace Kestrune::GrowNpc

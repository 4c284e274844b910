#pragma once
// KesCulling: tells registered objects whether they are in view of the game camera and in which
// distance band they are. It keeps a pool of bounding-sphere slots (capacity and band bounds from
// CullingSetting) in one engine culling group and forwards the group's changes to the objects.
//
// Slots: a slot is free or held by one object, and the object's boundingSphereIndex names it
// while held: registering sets it, unregistering and ResetCullingGroup set it back to -1. An
// object registered again keeps its slot. A destroyed object's slot is freed at its next notice,
// or when the pool runs dry.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/culling/culling_group.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "kestrune/characters/culling/culling_object.h"
#include "kestrune/core/base/mono_singleton.h"

namespace Kestrune::Culling {

class KesCulling : public MonoSingleton<KesCulling> {
public:
    // Once per instance: fills the slot pool, creates the culling group, sets the camera.
    static void Initialization(Engine::Camera* targetCamera);
    // The group's camera and the camera's transform as distance reference; nothing before
    // Initialization.
    void SetCullingCamera(Engine::Camera* camera);
    void SetDistanceReference(Engine::Transform* transform);

    // Takes a slot for the object (or keeps the one it holds), places its sphere and reports
    // the slot's current band, then its visibility. Before Initialization nothing happens; with
    // every slot taken a warning is logged and the index stays as it was.
    void RegisterCulling(ICullingObject* cullObj, Engine::Vector3 spherePosition, float sphereRadius);
    // Frees a held slot and sets its object's index to -1; a free or unknown slot is ignored.
    void UnregisterCulling(int index);
    // Moves a slot's sphere (and sets its radius); an index outside the array is ignored.
    void UpdateBoundingSphere(int index, Engine::Vector3 spherePosition, float sphereRadius);
    void UpdateBoundingSphere(int index, Engine::Vector3 spherePosition);
    // Frees every held slot; each live object's index becomes -1.
    void ResetCullingGroup();

    bool initialized() const { return _cullingGroup != nullptr; }
    int capacity() const { return static_cast<int>(_boundingSpheres.size()); }
    int freeSlotCount() const { return static_cast<int>(_cullingPool.size()); }
    // The live object holding `index`, or null.
    ICullingObject* ObjectAt(int index) const;
    Engine::CullingGroup* cullingGroup() const { return _cullingGroup.get(); }
    const Engine::BoundingSphere* BoundingSphereAt(int index) const;

protected:
    void OnDestroy() override;

private:
    struct Holder {
        ICullingObject* object = nullptr;
        Engine::Ref<Engine::Object> engineObject;  // set when the object is an engine object
        bool isEngineObject = false;
    };

    void Initialize(Engine::Camera* targetCamera);
    void OnStateChange(const Engine::CullingGroupEvent& event);
    bool IsAlive(const Holder& holder) const;
    void Release(int index);
    void ReclaimDestroyed();

    std::vector<int> _cullingPool;
    std::unique_ptr<Engine::CullingGroup> _cullingGroup;
    std::vector<Engine::BoundingSphere> _boundingSpheres;
    std::unordered_map<int, Holder> _cullingDictionary;
};

}  // namespace Kestrune::Culling

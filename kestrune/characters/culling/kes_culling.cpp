/*
 * Runs culling for registered objects through one engine culling group, with a fixed set of sphere
 * slots that pass between the free pool and the dictionary of holders. Initialization must come
 * first, since registration and the camera calls do nothing without the group. Registering takes a
 * slot, places its sphere and reports the state; later changes arrive through the group's callback
 * and go on to the slot's holder. Object notices can call back into this class, so the code looks
 * up the holder again between two notices.
 */
#include "kestrune/characters/culling/kes_culling.h"

#include <exception>
#include <string>

#include "engine/log/debug.h"
#include "kestrune/characters/culling_settings/culling_setting.h"

namespace Kestrune::Culling {
namespace {

// Used with the distances below when no CullingSetting is loaded; both repeat the defaults of its
// fields. Three bounds make four bands: with 30, 40 and 100, an object at 35 is in band 1 and one
// at 100 in band 3.
constexpr int kDefaultCapacity = 1500;
const std::vector<float> kDefaultDistances{30.0f, 40.0f, 100.0f};

// Notices call into scripts; one failing object must not stop the others.
template <class F>
void Notify(F&& notice) {
    try {
        notice();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace

void KesCulling::Initialization(Engine::Camera* targetCamera) {
    Instance()->Initialize(targetCamera);
}

void KesCulling::Initialize(Engine::Camera* targetCamera) {
    // An existing group makes a second call a no-op, so its camera argument is ignored too;
    // SetCullingCamera changes the camera later.
    if (_cullingGroup) return;
    const CullingSetting* setting = CullingSetting::Loaded();
    // A negative capacity becomes 0, which leaves no slots, so each registration ends in the
    // warning.
    const int capacity = setting ? std::max(setting->boundingSphereCapacity(), 0) : kDefaultCapacity;
    const std::vector<float>& distances = setting ? setting->boundingDistances() : kDefaultDistances;

    _cullingPool.clear();
    _cullingPool.reserve(capacity);
    // Slots are taken from the back, so with 1500 slots the first object gets 1499.
    for (int i = 0; i < capacity; ++i) _cullingPool.push_back(i);
    _cullingDictionary.clear();
    _cullingDictionary.reserve(capacity);
    _boundingSpheres.assign(capacity, Engine::BoundingSphere{});

    _cullingGroup = std::make_unique<Engine::CullingGroup>();
    // Later sphere updates write only to this vector and make no further call to the group.
    _cullingGroup->SetBoundingSpheres(_boundingSpheres);
    _cullingGroup->SetBoundingDistances(distances);
    _cullingGroup->SetStateChangedCallback([this](const Engine::CullingGroupEvent& e) { OnStateChange(e); });
    SetCullingCamera(targetCamera);
}

void KesCulling::SetCullingCamera(Engine::Camera* camera) {
    if (!_cullingGroup) return;
    _cullingGroup->SetTargetCamera(camera);
    // This replaces a reference set by SetDistanceReference, so a custom reference has to be set
    // after the camera.
    _cullingGroup->SetDistanceReferencePoint(camera ? camera->transform() : nullptr);
}

void KesCulling::SetDistanceReference(Engine::Transform* transform) {
    if (_cullingGroup) _cullingGroup->SetDistanceReferencePoint(transform);
}

bool KesCulling::IsAlive(const Holder& holder) const {
    // The end of a plain object cannot be detected, so its owner must unregister it before freeing
    // it.
    if (!holder.isEngineObject) return true;
    const Engine::Object* object = holder.engineObject.Get();
    return object && !object->IsDestroyRequested();
}

ICullingObject* KesCulling::ObjectAt(int index) const {
    auto it = _cullingDictionary.find(index);
    return it != _cullingDictionary.end() && IsAlive(it->second) ? it->second.object : nullptr;
}

const Engine::BoundingSphere* KesCulling::BoundingSphereAt(int index) const {
    if (index < 0 || index >= capacity()) return nullptr;
    return &_boundingSpheres[index];
}

void KesCulling::RegisterCulling(ICullingObject* cullObj, Engine::Vector3 spherePosition,
                                 float sphereRadius) {
    if (!_cullingGroup || !cullObj) return;
    int slot = cullObj->boundingSphereIndex();
    auto held = _cullingDictionary.find(slot);
    // The object's own index is only a claim. It counts when the dictionary names this same live
    // object for the slot; a stale index, or one that belongs to another holder, leads to a fresh
    // slot.
    if (held == _cullingDictionary.end() || held->second.object != cullObj || !IsAlive(held->second)) {
        // The scan visits every holder, so it is put off until the pool is empty.
        if (_cullingPool.empty()) ReclaimDestroyed();
        if (_cullingPool.empty()) {
            Engine::Debug::LogWarning("KesCulling: every bounding-sphere slot is taken (capacity " +
                                      std::to_string(capacity()) + "); the object is not culled");
            return;
        }
        slot = _cullingPool.back();
        _cullingPool.pop_back();
        Holder holder;
        holder.object = cullObj;
        if (auto* object = dynamic_cast<Engine::Object*>(cullObj)) {
            holder.engineObject = object;
            holder.isEngineObject = true;
        }
        _cullingDictionary[slot] = std::move(holder);
        cullObj->SetBoundingSphereIndex(slot);
    }
    UpdateBoundingSphere(slot, spherePosition, sphereRadius);
    // Both values are read before the first notice, because that notice may release the slot.
    const int band = _cullingGroup->GetDistance(slot);
    const bool visible = _cullingGroup->IsVisible(slot);
    Notify([&] { cullObj->UpdateCullingDistance(band); });
    if (ObjectAt(slot) == cullObj) Notify([&] { cullObj->UpdateCullingVisible(visible); });
}

void KesCulling::Release(int index) {
    auto it = _cullingDictionary.find(index);
    if (it == _cullingDictionary.end()) return;
    // The holder is moved out and the slot returned before the object is told, so a call back from
    // SetBoundingSphereIndex finds the pool and dictionary already in step.
    const Holder holder = std::move(it->second);
    _cullingDictionary.erase(it);
    _cullingPool.push_back(index);
    // The liveness test must come first because it guards the pointer. An object that now names
    // another slot keeps that index.
    if (IsAlive(holder) && holder.object->boundingSphereIndex() == index)
        holder.object->SetBoundingSphereIndex(-1);
}

void KesCulling::UnregisterCulling(int index) {
    if (index < 0 || index >= capacity()) return;
    Release(index);
}

void KesCulling::ReclaimDestroyed() {
    // Indices are collected first because Release erases from the dictionary, which would
    // invalidate the running iterator; ResetCullingGroup does the same.
    std::vector<int> dead;
    for (const auto& [index, holder] : _cullingDictionary)
        if (!IsAlive(holder)) dead.push_back(index);
    for (int index : dead) Release(index);
}

void KesCulling::UpdateBoundingSphere(int index, Engine::Vector3 spherePosition, float sphereRadius) {
    if (index < 0 || index >= capacity()) return;
    _boundingSpheres[index].position = spherePosition;
    _boundingSpheres[index].radius = sphereRadius;
}

void KesCulling::UpdateBoundingSphere(int index, Engine::Vector3 spherePosition) {
    if (index < 0 || index >= capacity()) return;
    _boundingSpheres[index].position = spherePosition;
}

void KesCulling::ResetCullingGroup() {
    std::vector<int> held;
    held.reserve(_cullingDictionary.size());
    for (const auto& entry : _cullingDictionary) held.push_back(entry.first);
    for (int index : held) Release(index);
}

void KesCulling::OnStateChange(const Engine::CullingGroupEvent& event) {
    auto it = _cullingDictionary.find(event.index);
    if (it == _cullingDictionary.end()) return;
    if (!IsAlive(it->second)) {
        Release(event.index);
        return;
    }
    // The pointer is copied because the notice may erase the entry behind the iterator. Here
    // visibility goes out before distance, the reverse of RegisterCulling.
    ICullingObject* object = it->second.object;
    Notify([&] { object->UpdateCullingVisible(event.isVisible); });
    // The visibility notice may have unregistered or destroyed the object.
    if (ObjectAt(event.index) == object)
        Notify([&] { object->UpdateCullingDistance(event.currentDistance); });
}

void KesCulling::OnDestroy() {
    // The group goes first, as its callback holds a plain pointer to this instance.
    if (_cullingGroup) _cullingGroup->Dispose();
    _cullingGroup.reset();
    MonoSingleton<KesCulling>::OnDestroy();
}

}  // namespace Kestrune::Culling

#pragma once
// Instantiate: a deep copy of a game object tree. Component fields are copied through the type
// registry; references to objects inside the copied tree point to the copies, others are kept.
// The copy wakes (Awake, OnEnable) once it is complete.
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

// The copy is a root of the active scene, or a child of `parent` (local pose copied unless
// `worldPositionStays`). The root copy is named after the original plus "(Clone)".
// Throws std::invalid_argument when a component's type is not registered or cannot be created;
// nothing of the copy is left then.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Copies the component's game object tree and returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent = nullptr,
                                                        bool worldPositionStays = false);

namespace InstantiateDetail {
Component* CopyOf(const Component& original, Transform* parent, bool worldPositionStays);
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent,
                                                        bool worldPositionStays) {
    return static_cast<T*>(InstantiateDetail::CopyOf(original, parent, worldPositionStays));
}

}  // namespace Engine

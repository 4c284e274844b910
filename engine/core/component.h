#pragma once
// Component: a part of a game object. Behaviour: a component with an enabled flag and the
// lifecycle notices that the engine calls (see runtime.h for when).
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

class GameObject;
class Transform;
class TypeInfo;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const TypeInfo& type) const;

    // The registered type of this component (nullptr when its class is not registered).
    const TypeInfo* GetTypeInfo() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Lifecycle;

    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its game object is active in the hierarchy (and awake).
    bool isActiveAndEnabled() const { return enableNotified_; }

    // Lifecycle notices; the engine calls each one at its place in the frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Routines owned by this behaviour: they stop when it is disabled, deactivated or destroyed.
    // StartCoroutine runs the first step at once; throws std::logic_error when the behaviour is
    // not active and enabled.
    RoutineHandle StartCoroutine(Routine routine);
    bool StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    Behaviour() = default;

private:
    friend class Lifecycle;
    friend class TreeCopier;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
    bool hasRoutines_ = false;
    int activeSlot_ = -1;  // index in the lifecycle's active list
};

}  // namespace Engine

#include "engine/core/game_object.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
}  // namespace Engine

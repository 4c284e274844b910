#pragma once
// Lifecycle: the engine's bookkeeping of behaviours (awake, enabled, started) and of object
// destruction. Owned by the Runtime; engine code reaches it through Runtime::Current().
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Behaviour;
class Component;
class GameObject;
class Object;

class Lifecycle {
public:
    // Objects created while suspended (template copies, scenes being loaded) wake later.
    void SuspendWake() { ++wakeSuspended_; }
    void ResumeWake() { --wakeSuspended_; }

    GameObject* CreateGameObject(std::string name);
    void ComponentAdded(Component& component);
    // Runs Awake and OnEnable over a tree that became live or active.
    void Wake(GameObject& root);
    // Runs OnDisable over a tree that became inactive.
    void Sleep(GameObject& root);
    void SetEnabled(Behaviour& behaviour, bool enabled);
    bool CanWake(const GameObject& object) const;

    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunFocus(bool focus);
    void RunPause(bool paused);
    void RunQuit();

    // Takes ownership of an object made at run time that is neither a game object nor a component
    // (a mesh, a material copy): it lives until Destroy, DestroyImmediate or the runtime's end.
    template <class T>
    T* Adopt(std::unique_ptr<T> object) {
        T* raw = object.get();
        if (raw) AdoptObject(std::unique_ptr<Object>(std::move(object)));
        return raw;
    }
    size_t adoptedCount() const { return adopted_.size(); }

    // Game objects, components and adopted objects; anything else (a catalog asset) throws.
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    void FlushDestroys();
    void DestroyAll();

    size_t activeCount() const { return active_.size() - holes_; }

private:
    void AdoptObject(std::unique_ptr<Object> object);
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    void DestroyTree(GameObject& object);
    void DestroyComponent(Component& component);
    void NotifyTreeDestroyed(GameObject& object);
    void FreeTree(GameObject& object);
    void ForgetBehaviour(Behaviour& b);
    void Compact();
    template <class F>
    void ForEachActive(F&& call);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<const Object*, std::unique_ptr<Object>> adopted_;
    std::vector<Behaviour*> active_;  // enabled behaviours of active objects; null = hole
    size_t holes_ = 0;
    int iterating_ = 0;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> startBatch_;
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> destroyBatch_;
    int wakeSuspended_ = 0;
};

}  // namespace Engine

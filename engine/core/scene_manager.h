#pragma once
// SceneManager: the list of scenes, the scene-loaded notice and the survive-scene-load set.
// The content loader creates a scene, fills it while it is not loaded (no Awake runs), then
// hands it over with AddLoadedScene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace Engine {

class Scene;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // A new scene that is not loaded yet; objects created in it wake when it is added.
    Scene& CreateScene(std::string name, int buildIndex = -1, std::string path = {});
    // Marks `scene` loaded. Single mode first unloads every other scene (objects that survive
    // scene loads stay) and makes `scene` active; Additive makes it active only when asked.
    // Then wakes the scene's objects and raises sceneLoaded.
    void AddLoadedScene(Scene& scene, LoadSceneMode mode, bool makeActive = false);
    // Destroys the scene's objects and removes it. Returns false for an unknown scene or the
    // survivors' scene.
    bool UnloadScene(Scene& scene);

    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene& scene);  // false when not loaded
    // Loaded scenes in load order (the survivors' scene is not counted).
    int sceneCount() const;
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    // The scene that holds objects surviving scene loads ("DontDestroyOnLoad").
    Scene& survivorScene() const { return *survivors_; }

    // Moves the root of `object`'s hierarchy into the survivors' scene.
    void DontDestroyOnLoad(GameObject& object);

    // The first component of type T on an active object (and not being destroyed) in the
    // loaded scenes, survivors last.
    template <class T>
    T* FindFirstObjectByType() const;
    Component* FindFirstObjectByType(const TypeInfo& type) const;
    template <class T>
    void FindObjectsByType(std::vector<T*>& out) const;  // appends

    // Raised after a scene was added and its objects woke: (scene, mode).
    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    void UnloadAll();

private:
    template <class F>
    bool VisitLoaded(F&& visit) const;  // stops when visit returns true

    std::vector<std::unique_ptr<Scene>> scenes_;  // created and loaded, in creation order
    std::unique_ptr<Scene> survivors_;
    Scene* active_ = nullptr;
};

}  // namespace Engine

#include "engine/core/scene.h"

namespace Engine {

template <class F>
bool SceneManager::VisitLoaded(F&& visit) const {
    auto visitScene = [&](const Scene& s) {
        for (GameObject* root : s.GetRootGameObjects())
            if (root->VisitTree(visit, false)) return true;
        return false;
    };
    for (const auto& s : scenes_)
        if (s->isLoaded() && visitScene(*s)) return true;
    return visitScene(*survivors_);
}

template <class T>
T* SceneManager::FindFirstObjectByType() const {
    T* found = nullptr;
    VisitLoaded([&](const GameObject& go) {
        if (go.IsDestroyRequested()) return false;
        for (const auto& c : go.components())
            if (!c->IsDestroyRequested())
                if ((found = dynamic_cast<T*>(c.get()))) return true;
        return false;
    });
    return found;
}

template <class T>
void SceneManager::FindObjectsByType(std::vector<T*>& out) const {
    VisitLoaded([&](const GameObject& go) {
        if (go.IsDestroyRequested()) return false;
        for (const auto& c : go.components())
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return false;
    });
}

}  // namespace Engine

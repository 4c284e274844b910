/*
 * Moves scenes from created to loaded to destroyed, and tracks which one is active. Loading marks
 * the scene, settles the active scene, wakes the roots and then raises sceneLoaded; unloading
 * destroys the roots first and raises sceneUnloaded last. Waking and destroying go through the
 * current Runtime's lifecycle, so one must exist for those calls.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

namespace Engine {

// The survivors' scene stays outside scenes_, so UnloadScene does not find it and a single load
// passes over it.
SceneManager::SceneManager() : survivors_(new Scene("DontDestroyOnLoad", -1, {})) {
    survivors_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

Scene& SceneManager::CreateScene(std::string name, int buildIndex, std::string path) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex, std::move(path))));
    return *scenes_.back();
}

void SceneManager::AddLoadedScene(Scene& scene, LoadSceneMode mode, bool makeActive) {
    auto owned =
        std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (owned == scenes_.end())
        throw std::invalid_argument("scene \"" + scene.name() + "\" was not created by this scene manager");
    if (scene.loaded_) throw std::logic_error("scene \"" + scene.name() + "\" is already loaded");

    if (mode == LoadSceneMode::Single) {
        // Unload every other loaded scene; survivors live in their own scene and stay.
        for (size_t i = 0; i < scenes_.size();) {
            Scene* other = scenes_[i].get();
            if (other != &scene && other->loaded_) {
                UnloadScene(*other);
                // Unloading erases from scenes_ and runs handlers that may change it further, so
                // the scan restarts instead of trusting the old index.
                i = 0;
            } else {
                ++i;
            }
        }
    }
    // Set before SetActiveScene, which refuses a scene that is not loaded, and before waking, so
    // that an Awake already sees this scene as loaded.
    scene.loaded_ = true;
    if (mode == LoadSceneMode::Single || makeActive || !active_) SetActiveScene(scene);

    Lifecycle& life = Runtime::Current().lifecycle();
    // Wake a snapshot of the roots: an Awake may move its own root to the survivor scene (or
    // destroy it), which would shift the live list under an index loop.
    std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
    for (const Ref<GameObject>& root : roots)
        if (GameObject* object = root.Get()) life.Wake(*object);
    sceneLoaded.Invoke(scene, mode);
}

bool SceneManager::UnloadScene(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return false;
    Lifecycle& life = Runtime::Current().lifecycle();
    while (!scene.roots_.empty()) life.DestroyImmediate(scene.roots_.back());
    const bool wasLoaded = scene.loaded_;
    scene.loaded_ = false;
    // Keeps the scene alive until return: it leaves the list here, but the handlers of
    // sceneUnloaded still receive a reference to it.
    std::unique_ptr<Scene> dying = std::move(*it);
    scenes_.erase(it);
    if (active_ == &scene) {
        active_ = nullptr;
        // The first remaining loaded scene in creation order takes over; with none left, the
        // active scene stays null.
        for (const auto& s : scenes_)
            if (s->loaded_) {
                SetActiveScene(*s);
                break;
            }
    }
    if (wasLoaded) sceneUnloaded.Invoke(scene);
    return true;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    if (!scene.loaded_ || &scene == survivors_.get()) return false;
    if (active_ == &scene) return true;
    Scene* previous = active_;
    active_ = &scene;
    activeSceneChanged.Invoke(previous, &scene);
    return true;
}

int SceneManager::sceneCount() const {
    return static_cast<int>(
        std::count_if(scenes_.begin(), scenes_.end(), [](const auto& s) { return s->loaded_; }));
}

Scene* SceneManager::GetSceneAt(int index) const {
    // The index drops only on loaded scenes. For index 1 and the list unloaded, A, B, the first is
    // skipped, A lowers it to 0 and B is returned. A negative index yields null.
    for (const auto& s : scenes_)
        if (s->loaded_ && index-- == 0) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.transform()->root()->gameObject();
    if (root->scene_ == survivors_.get()) return;
    // The old scene must let go first: RemoveRoot nulls the back pointer that AddRoot then sets.
    if (root->scene_) root->scene_->RemoveRoot(root);
    survivors_->AddRoot(root);
    Runtime::Current().lifecycle().Wake(*root);  // a tree taken from a scene still loading wakes now
}

Component* SceneManager::FindFirstObjectByType(const TypeInfo& type) const {
    Component* found = nullptr;
    VisitLoaded([&](const GameObject& go) {
        // A type without a fromObject cast matches nothing.
        if (go.IsDestroyRequested() || !type.fromObject) return false;
        for (const auto& c : go.components())
            if (!c->IsDestroyRequested() && type.fromObject(c.get())) return (found = c.get()) != nullptr;
        return false;
    });
    return found;
}

// Survivors go after the ordinary scenes, so they outlast the objects in those.
void SceneManager::UnloadAll() {
    while (!scenes_.empty()) UnloadScene(*scenes_.back());
    Lifecycle& life = Runtime::Current().lifecycle();
    while (!survivors_->roots_.empty()) life.DestroyImmediate(survivors_->roots_.back());
}

}  // namespace Engine

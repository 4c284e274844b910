#pragma once
// Scene: a named set of root game objects. Scenes are owned by the SceneManager.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class GameObject;

class Scene final : public Object {
public:
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    // Root objects in order; the list is the scene's own (do not keep it across frames).
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    size_t rootCount() const { return roots_.size(); }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Lifecycle;
    friend class TreeCopier;

    Scene(std::string name, int buildIndex, std::string path);
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);

    std::vector<GameObject*> roots_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
};

}  // namespace Engine

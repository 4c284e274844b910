/*
 * Keeps a scene's root list and each root's back pointer in step; RemoveRoot clears the pointer
 * even when the object was not in the list.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Engine {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : Object(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

void Scene::AddRoot(GameObject* object) {
    roots_.push_back(object);
    object->scene_ = this;
}

void Scene::RemoveRoot(GameObject* object) {
    auto it = std::find(roots_.begin(), roots_.end(), object);
    if (it != roots_.end()) roots_.erase(it);
    object->scene_ = nullptr;
}

}  // namespace Engine

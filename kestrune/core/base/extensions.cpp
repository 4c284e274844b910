/*
 * Searches a transform tree by object name and sets layers on one object or a whole tree. Both
 * recursive forms visit a node before its children, but only the search passes over inactive
 * children.
 */
#include "kestrune/core/base/extensions.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Kestrune {
namespace {

Engine::Transform* FindInTree(Engine::Transform& node, std::string_view name) {
    if (node.gameObject()->name() == name) return &node;
    for (Engine::Transform* child : node.children()) {
        // Skipping an inactive child hides its whole subtree, even nodes that are active
        // themselves. The starting node is compared without this check.
        if (!child->gameObject()->activeSelf()) continue;
        if (Engine::Transform* found = FindInTree(*child, name)) return found;
    }
    return nullptr;
}

void SetLayerTree(Engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Engine::Transform* child : object.transform()->children()) SetLayerTree(*child->gameObject(), layer);
}

}  // namespace

Engine::Transform* Extensions::Find(Engine::Transform* t, std::string_view name, bool recursivly) {
    if (!t) return nullptr;
    if (recursivly) return FindInTree(*t, name);
    // Unlike the recursive search, this one also finds inactive children and does not consider `t`
    // itself.
    for (Engine::Transform* child : t->children())
        if (child->gameObject()->name() == name) return child;
    return nullptr;
}

void Extensions::SetLayer(Engine::GameObject* sceneObject, int layer, bool recursivly) {
    if (!sceneObject) throw std::invalid_argument("Extensions.SetLayer: no scene object");
    // Checked before anything is changed, so a bad layer leaves the tree untouched.
    if (layer < 0 || layer > 31) throw std::out_of_range("Extensions.SetLayer: layer outside 0..31");
    if (recursivly)
        SetLayerTree(*sceneObject, layer);
    else
        sceneObject->SetLayer(layer);
}

}  // namespace Kestrune

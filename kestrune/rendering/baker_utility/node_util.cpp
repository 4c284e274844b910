/*
 * Lists, replaces, creates and measures nodes in a transform hierarchy. RecreateChild removes the
 * old children and then relies on CreateChild for the new one. CreateChild and CompUtil::Create
 * both accept a null parent and then make an object without one; they differ in which placement
 * survives parenting.
 */
#include "kestrune/rendering/baker_utility/node_util.h"

#include "engine/core/runtime.h"

namespace mbk::util {

std::vector<Engine::GameObject*> Mbk_NodeUtil::ListAllChildren(const Engine::Transform* transform) {
    std::vector<Engine::GameObject*> out;
    if (!transform) return out;
    std::vector<Engine::Transform*> found;
    // Searching from each child instead of from `transform` keeps its own object out of the list.
    for (const Engine::Transform* child : transform->children())
        child->gameObject()->GetComponentsInChildren<Engine::Transform>(found, false);
    out.reserve(found.size());
    for (Engine::Transform* t : found) out.push_back(t->gameObject());
    return out;
}

Engine::Transform* Mbk_NodeUtil::RecreateChild(Engine::Transform* transform, std::string_view childName) {
    if (!transform) return nullptr;
    // Destroying a child changes the list being walked, so the scan stops and starts afresh until
    // a full pass finds no match.
    for (bool again = true; again;) {
        again = false;
        for (Engine::Transform* child : transform->children())
            if (child->gameObject()->name() == childName) {
                Engine::DestroyImmediate(child->gameObject());
                again = true;
                break;
            }
    }
    return CreateChild(transform, childName);
}

Engine::Transform* Mbk_NodeUtil::CreateChild(Engine::Transform* transform, std::string_view childName) {
    Engine::GameObject* go = Engine::GameObject::Create(
        std::string(childName), transform ? transform->gameObject()->scene() : nullptr);
    // Keeping the world placement means the local one absorbs the parent's: under an unrotated,
    // unscaled parent at x = 5, local x becomes -5.
    if (transform) go->transform()->SetParent(transform, true);
    return go->transform();
}

int Mbk_NodeUtil::ObjectDepth(const Engine::Transform* transform) {
    if (!transform) return -1;
    int depth = 0;
    for (const Engine::Transform* p = transform->parent(); p; p = p->parent()) ++depth;
    return depth;
}

Engine::Transform* CompUtil::Create(Engine::Transform* transform, std::string_view name) {
    Engine::GameObject* go =
        Engine::GameObject::Create(std::string(name), transform ? transform->gameObject()->scene() : nullptr);
    Engine::Transform* t = go->transform();
    if (transform) t->SetParent(transform, false);
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalScale(Engine::Vector3::one);
    t->SetLocalRotation(Engine::Quaternion::identity);
    return t;
}

}  // namespace mbk::util

/*
 * Implements the tree node that owns its components and reaches its parent and children through
 * its Transform. Effective activity and the scene are not cached: both are worked out by walking
 * up the parents. Changes that may wake or silence behaviours are stored first and then handed to
 * the runtime's lifecycle, which sends the notices. Without a current runtime the state still
 * changes, but no notice is sent.
 */
#include "engine/core/game_object.h"

#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

namespace Engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = this;
    transform_ = t.get();
    // Has to be the first entry: the typed searches in the header start at index 1 for types a
    // Transform cannot match.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    Runtime& rt = Runtime::Current();
    if (!scene) scene = rt.scenes().GetActiveScene();
    if (!scene) throw std::logic_error("no loaded scene to create \"" + name + "\" in");
    GameObject* go = rt.lifecycle().CreateGameObject(std::move(name));
    scene->AddRoot(go);
    return go;
}

Scene* GameObject::scene() const {
    // Only a root's scene_ is set, so a child must ask the top of its tree.
    return transform_->root()->gameObject()->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The effective state is compared before and after the change. Under an inactive parent,
    // switching a child on gives false both times, so nothing wakes; the stored flag takes effect
    // when the parent is activated.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    const bool nowActive = activeInHierarchy();
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || wasActive == nowActive) return;
    if (nowActive)
        rt->lifecycle().Wake(*this);
    else
        rt->lifecycle().Sleep(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be in 0..31");
    layer_ = layer;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    if (destroying_) throw std::logic_error("cannot add a component to a game object being destroyed");
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    // The component is already linked and stored here, because this call can run its Awake, which
    // may look up its game object or sibling components.
    if (Runtime* rt = Runtime::TryCurrent()) rt->lifecycle().ComponentAdded(*raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.makeObject) throw std::invalid_argument("type \"" + type.fullName + "\" cannot be created");
    std::unique_ptr<Object> made = type.makeObject();
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) throw std::invalid_argument("type \"" + type.fullName + "\" is not a component");
    if (dynamic_cast<Transform*>(component))
        throw std::invalid_argument("a game object has exactly one Transform");
    // Ownership passes from the Object pointer to a Component pointer only after the checks, so a
    // refused object is still freed by `made`.
    made.release();
    return Attach(std::unique_ptr<Component>(component));
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    if (!type.fromObject) return nullptr;
    for (const auto& c : components_)
        if (type.fromObject(c.get())) return c.get();
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    Component* found = nullptr;
    // The visitor returns true on the first match, which ends the walk with `found` set; without a
    // match the last assignment leaves it null.
    VisitTree([&](const GameObject& go) { return (found = go.GetComponent(type)) != nullptr; },
              includeInactive);
    return found;
}

size_t GameObject::ChildCount() const {
    return transform_->children().size();
}
GameObject* GameObject::ChildAt(size_t index) const {
    return transform_->children()[index]->gameObject();
}
const GameObject* GameObject::ParentObject() const {
    return transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

void GameObject::MarkDestroyRequestedTree() {
    MarkDestroyRequested();
    for (auto& c : components_) c->MarkDestroyRequested();
    for (Transform* child : transform_->children()) child->gameObject()->MarkDestroyRequestedTree();
}

void GameObject::MarkDestroyingTree() {
    // From here on Attach throws and the lifecycle refuses to wake the object, so an OnDestroy
    // handler cannot add components to a dying tree.
    destroying_ = true;
    MarkDestroyRequestedTree();
    for (Transform* child : transform_->children()) child->gameObject()->MarkDestroyingTree();
}

}  // namespace Engine

#pragma once
// GameObject: a named node of a scene carrying a Transform and other components.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Engine {

class Component;
class Scene;
class Transform;
class TypeInfo;

class GameObject final : public Object {
public:
    // A new active game object at the root of `scene` (the active scene when null).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    // The scene the object's root belongs to.
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; throws std::out_of_range otherwise
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    template <class T>
    T* AddComponent();
    // Creates a component of a registered type; throws std::invalid_argument when the type is
    // not a component type or cannot be created.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;  // appends
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Depth first, this object first; inactive objects only when `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class Lifecycle;
    friend class SceneManager;
    friend class Transform;
    friend class Scene;
    friend class TreeCopier;

    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void MarkDestroyRequestedTree();
    size_t ChildCount() const;
    GameObject* ChildAt(size_t index) const;
    const GameObject* ParentObject() const;
    void MarkDestroyingTree();
    template <class F>
    bool VisitTree(F&& visit, bool includeInactive) const;  // stops when visit returns true

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // set on root objects only
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    size_t storeIndex_ = 0;  // position in the runtime's object store
};

}  // namespace Engine

#include "engine/core/transform.h"

namespace Engine {

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from Engine::Component");
    static_assert(!std::is_same_v<T, Transform>, "a game object has exactly one Transform");
    return static_cast<T*>(Attach(std::make_unique<T>()));
}

namespace Detail {
// The component as a T, or null: what dynamic_cast gives, with the exact type tested first. A
// final component type is matched by its type alone (no other type can be one), so a search
// for it casts nothing; other types fall back to the cast when the exact type differs.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        if (&typeid(*c) == &typeid(T)) return static_cast<T*>(c);
        return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

// The first component is always the object's Transform (it is made with the object and cannot
// be destroyed), so a search for a type the Transform is not starts after it.
template <class T>
inline constexpr size_t kFirstSearched = std::is_base_of_v<T, Transform> ? 0 : 1;

}  // namespace Detail

template <class T>
T* GameObject::GetComponent() const {
    for (size_t i = Detail::kFirstSearched<T>; i < components_.size(); ++i)
        if (auto* t = Detail::ComponentAs<T>(components_[i].get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (size_t i = Detail::kFirstSearched<T>; i < components_.size(); ++i)
        if (auto* t = Detail::ComponentAs<T>(components_[i].get())) out.push_back(t);
}

template <class F>
bool GameObject::VisitTree(F&& visit, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return false;
    if (visit(*this)) return true;
    for (size_t i = 0; i < ChildCount(); ++i)
        if (ChildAt(i)->VisitTree(visit, includeInactive)) return true;
    return false;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitTree([&](const GameObject& go) { return (found = go.GetComponent<T>()) != nullptr; },
              includeInactive);
    return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    VisitTree(
        [&](const GameObject& go) {
            go.GetComponents<T>(out);
            return false;
        },
        includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject())
        if (T* found = go->template GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace Engine

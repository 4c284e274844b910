/*
 * Copies a game object tree in two passes and then wakes it. The first pass builds the objects and
 * components and records which copy stands for which source; the second copies component fields,
 * using that record to redirect references. Waking is suspended until the copy is complete and
 * placed, so its behaviours first run with their final fields and parent. A failure on the way
 * destroys the partial copy, resumes waking and rethrows.
 */
#include "engine/core/instantiate.h"

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

namespace Engine {

// Holds the source-to-copy map for one copy operation. CopyTree must finish the whole tree before
// CopyFields runs, since a component on the root may refer to an object deep among its children.
class TreeCopier {
public:
    explicit TreeCopier(Lifecycle& life) : life_(life) {}

    GameObject* CopyTree(const GameObject& source, Transform* parent) {
        GameObject* copy = life_.CreateGameObject(source.name());
        copy->activeSelf_ = source.activeSelf_;
        copy->layer_ = source.layer_;
        copy->tag_ = source.tag_;
        if (parent) {
            // Linked by hand, so the local pose copied below stays exactly the source's, with no
            // conversion between parents.
            copy->transform_->parent_ = parent;
            parent->children_.push_back(copy->transform_);
        } else {
            root_ = copy;
        }
        const Transform& st = *source.transform_;
        Transform& ct = *copy->transform_;
        ct.localPosition_ = st.localPosition_;
        ct.localRotation_ = st.localRotation_;
        ct.localScale_ = st.localScale_;
        map_[&source] = copy;
        map_[&st] = &ct;

        for (const auto& c : source.components_) {
            // The new object already has its own Transform, whose pose was copied above and whose
            // map entry is set.
            if (c.get() == &st) continue;
            // The lookup uses the component's dynamic type, so a derived component is copied as
            // what it really is.
            const TypeInfo* type = TypeRegistry::Instance().Find(typeid(*c));
            if (!type)
                throw std::invalid_argument(std::string("cannot copy a component of unregistered type ") +
                                            typeid(*c).name());
            if (!type->makeObject)
                throw std::invalid_argument("component type \"" + type->fullName + "\" cannot be created");
            Component* made = copy->AddComponent(*type);
            // AddComponent did not wake the component because waking is suspended, so a disabled
            // source yields a copy that never received OnEnable.
            if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
                static_cast<Behaviour*>(made)->enabled_ = sb->enabled_;
            map_[c.get()] = made;
            pairs_.push_back({c.get(), made, type});
        }
        for (Transform* child : st.children_) CopyTree(*child->gameObject(), &ct);
        return copy;
    }

    void CopyFields() {
        // An object missing from the map lies outside the copied tree, and the reference to it is
        // returned unchanged.
        RefRemap remap{[this](Object* o) -> Object* {
            auto it = map_.find(o);
            return it == map_.end() ? o : it->second;
        }};
        for (const Pair& p : pairs_) {
            // CopyFields takes untyped addresses, so the type's own conversion must first turn
            // each Component pointer into a pointer to that type.
            const void* src = p.type->fromObject(const_cast<Component*>(p.source));
            void* dst = p.type->fromObject(p.copy);
            p.type->CopyFields(src, dst, remap);
        }
    }

    Object* Find(const Object* source) const {
        auto it = map_.find(source);
        return it == map_.end() ? nullptr : it->second;
    }
    GameObject* root() const { return root_; }
    void PlaceInActiveScene(GameObject& copy) {
        Runtime::Current().scenes().GetActiveScene()->AddRoot(&copy);
    }

private:
    struct Pair {
        const Component* source;
        Component* copy;
        const TypeInfo* type;
    };
    Lifecycle& life_;
    std::unordered_map<const Object*, Object*> map_;
    std::vector<Pair> pairs_;
    GameObject* root_ = nullptr;
};

namespace {

// `place` runs before waking, so Awake already sees the final parent and pose. The copier belongs
// to the caller, which can use its map after this returns.
template <class Place>
GameObject* CopyAndWake(const GameObject& original, TreeCopier& copier, Place&& place) {
    Lifecycle& life = Runtime::Current().lifecycle();
    life.SuspendWake();
    try {
        GameObject* copy = copier.CopyTree(original, nullptr);
        copy->SetName(original.name() + "(Clone)");
        copier.PlaceInActiveScene(*copy);
        copier.CopyFields();
        place(*copy);
    } catch (...) {
        // The root is recorded before its components are copied, so a tree that fails halfway can
        // still be found and destroyed. Its behaviours have not had Awake, so no OnDestroy is
        // sent.
        if (GameObject* partial = copier.root()) life.DestroyImmediate(partial);
        life.ResumeWake();
        throw;
    }
    // Waking must be resumed first, since Wake does nothing while it is suspended.
    life.ResumeWake();
    GameObject* copy = copier.root();
    life.Wake(*copy);
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    Lifecycle& life = Runtime::Current().lifecycle();
    TreeCopier copier(life);
    return CopyAndWake(original, copier, [&](GameObject& copy) {
        if (parent) copy.transform()->SetParent(parent, worldPositionStays);
    });
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    Lifecycle& life = Runtime::Current().lifecycle();
    TreeCopier copier(life);
    return CopyAndWake(original, copier, [&](GameObject& copy) {
        if (parent) copy.transform()->SetParent(parent, false);
        // Set after parenting, so the requested pose is the last one applied.
        copy.transform()->SetPositionAndRotation(position, rotation);
    });
}

Component* InstantiateDetail::CopyOf(const Component& original, Transform* parent, bool worldPositionStays) {
    if (!original.gameObject()) throw std::invalid_argument("the component has no game object");
    Lifecycle& life = Runtime::Current().lifecycle();
    TreeCopier copier(life);
    CopyAndWake(*original.gameObject(), copier, [&](GameObject& copy) {
        if (parent) copy.transform()->SetParent(parent, worldPositionStays);
    });
    // The map leads from the original component to its counterpart, even when the game object
    // carries several components of the same type.
    return static_cast<Component*>(copier.Find(&original));
}

}  // namespace Engine

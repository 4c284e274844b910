/*
 * Computes world poses on demand by walking the parent_ chain, and edits the hierarchy that this
 * chain describes. No world value is cached, so a world read costs a walk to the root, but moving
 * a parent needs no update of its children. A set parent_ and the parent's children_ list must
 * agree; a transform without a parent is listed among its scene's roots instead, if it has a
 * scene. SetParent detaches, attaches, restores the pose if asked, and then wakes the object or
 * puts it to sleep.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace Engine {

namespace {
// No local scale can make up for a parent axis scaled to zero, so that axis gives 0 instead of
// infinity or NaN.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    // The parent's whole matrix is inverted, scale included: under an unrotated parent at x = 10
    // with scale 2, world x = 14 is stored as local 2.
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Each ancestor multiplies from the left because its rotation applies after those below it.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world).normalized();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // Scale = the world matrix's linear part with the world rotation taken out.
    const Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    // The diagonal holds the scale of each axis; any skew sits off the diagonal and is dropped.
    return {m.m00, m.m11, m.m22};
}

Matrix4x4 Transform::localMatrix() const {
    return Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::Unlink() {
    if (parent_) {
        auto& list = parent_->children_;
        // The result of find is erased unchecked, which relies on a set parent_ meaning that this
        // transform is in the list.
        list.erase(std::find(list.begin(), list.end(), this));
        parent_ = nullptr;
    } else if (Scene* scene = gameObject()->scene_) {
        scene->RemoveRoot(gameObject());
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make the loops over parent_ endless. IsChildOf counts the transform itself, so
    // parenting to itself is caught here too.
    if (newParent && newParent->IsChildOf(*this))
        throw std::invalid_argument("cannot parent a transform to itself or to one of its descendants");

    GameObject* go = gameObject();
    const bool wasActive = go->activeInHierarchy();
    Scene* oldScene = go->scene();
    // World values depend on parent_, so they must be captured before Unlink clears it.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    Unlink();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else if (oldScene) {
        oldScene->AddRoot(go);
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            // Dividing by the new parent's world scale keeps the size: a world scale of 6 under a
            // parent of scale 2 becomes local 3.
            const Vector3 ps = parent_->lossyScale();
            localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                           SafeDivide(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
    }

    if (Runtime* rt = Runtime::TryCurrent()) {
        // Sleep is called only on a change from active to inactive, whereas Wake is called
        // whenever the object ends up active.
        const bool nowActive = go->activeInHierarchy();
        if (nowActive)
            rt->lifecycle().Wake(*go);  // also wakes a tree moved into a loaded scene
        else if (wasActive)
            rt->lifecycle().Sleep(*go);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
    return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // With no slash left, substr(0, npos) takes the whole remainder, so the last name needs no
        // case of its own.
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name() == name) {
                // Only the first child with a matching name is followed: if two children are
                // called "a", "a/b" is searched under the first alone.
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // A trailing slash leaves an empty path and ends the walk, so "a/" finds the same
        // transform as "a".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    if (Scene* scene = gameObject()->scene_) {
        const auto& roots = scene->GetRootGameObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
    }
    // With neither a parent nor a scene there is no list to search, so 0 is returned.
    return 0;
}

namespace {
template <class T>
void MoveTo(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts places after the removal: moving A to 1 in [A, B, C] gives [B, A, C].
    // Clamping to the shortened size lets INT32_MAX mean the end.
    const size_t at = static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(list.size())));
    list.insert(list.begin() + at, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (parent_)
        MoveTo(parent_->children_, this, index);
    else if (Scene* scene = gameObject()->scene_)
        MoveTo(scene->roots_, gameObject(), index);
}

}  // namespace Engine

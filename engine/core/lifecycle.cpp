/*
 * Owns game objects and adopted objects and takes behaviours through their lives: Awake and
 * OnEnable when a tree wakes, Start from a pending queue, per-frame calls from one active list,
 * then OnDisable and OnDestroy. These calls may re-enter and create, disable or destroy things, so
 * behaviour and destroy lists are walked by index and entries are nulled in place rather than
 * erased. Destroy only marks and queues; FlushDestroys does the freeing. Pending starts must run
 * before a per-frame pass for new behaviours to take part in it.
 */
#include "engine/core/lifecycle.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace Engine {

namespace {
// Nulls every match, since a behaviour can be queued twice, and keeps the positions for a loop
// that may be walking the list.
void NullOut(std::vector<Behaviour*>& list, const Behaviour* b) {
    for (auto& p : list)
        if (p == b) p = nullptr;
}
void NullOut(std::vector<Object*>& list, const Object* o) {
    for (auto& p : list)
        if (p == o) p = nullptr;
}

// Entries of the active list carry in their low bit whether the behaviour takes per-frame calls
// (started and not being destroyed), so the per-frame passes read no behaviour they skip.
constexpr uintptr_t kReadyBit = 1;
// A null hole has no tag and stays null, so callers can test the result. The low bit is free
// because a class with virtual functions is aligned to more than one byte.
Behaviour* Untagged(Behaviour* entry) {
    return reinterpret_cast<Behaviour*>(reinterpret_cast<uintptr_t>(entry) & ~kReadyBit);
}
bool IsReady(const Behaviour* entry) {
    return (reinterpret_cast<uintptr_t>(entry) & kReadyBit) != 0;
}
Behaviour* Tagged(Behaviour* b, bool ready) {
    return reinterpret_cast<Behaviour*>(reinterpret_cast<uintptr_t>(b) | (ready ? kReadyBit : 0));
}
}  // namespace

GameObject* Lifecycle::CreateGameObject(std::string name) {
    std::unique_ptr<GameObject> made(new GameObject(std::move(name)));
    // The index lets FreeTree find the owning pointer without a search.
    made->storeIndex_ = objects_.size();
    GameObject* raw = made.get();
    objects_.push_back(std::move(made));
    return raw;
}

bool Lifecycle::CanWake(const GameObject& object) const {
    if (wakeSuspended_ > 0 || object.destroying_) return false;
    // A newly created object has no scene until it is added to one or linked under a parent, so it
    // cannot wake before then.
    const Scene* scene = object.scene();
    return scene && scene->isLoaded() && object.activeInHierarchy();
}

void Lifecycle::ComponentAdded(Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b || !CanWake(*component.gameObject())) return;
    Ref<Behaviour> alive(b);
    // Set before the call, so that a wake triggered from inside Awake does not send Awake again.
    b->awoken_ = true;
    b->Awake();
    if (!alive) return;
    // Awake may have disabled, deactivated or marked the behaviour for destruction, or already
    // caused its OnEnable, so each condition is tested afresh.
    if (b->enabled_ && !b->enableNotified_ && !b->IsDestroyRequested() && CanWake(*component.gameObject()))
        Enable(*b);
}

void Lifecycle::Wake(GameObject& object) {
    if (!CanWake(object)) return;
    // Index loops and liveness checks: notices may add, remove or destroy while we walk.
    Ref<GameObject> alive(&object);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (!b || b->IsDestroyRequested()) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
            // The handler may have destroyed or deactivated this object; in either case its
            // remaining components and children must not wake.
            if (!alive || !CanWake(object)) return;
        }
        if (b->enabled_ && !b->enableNotified_ && !b->IsDestroyRequested()) {
            Enable(*b);
            if (!alive || !CanWake(object)) return;
        }
    }
    for (size_t i = 0; alive && i < object.transform_->children().size(); ++i)
        Wake(*object.transform_->children()[i]->gameObject());
}

void Lifecycle::Sleep(GameObject& object) {
    Ref<GameObject> alive(&object);
    for (size_t i = 0; alive && i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        // Only behaviours that received OnEnable get OnDisable, which keeps the two notices
        // paired.
        if (b && b->enableNotified_) Disable(*b);
    }
    for (size_t i = 0; alive && i < object.transform_->children().size(); ++i)
        Sleep(*object.transform_->children()[i]->gameObject());
}

void Lifecycle::SetEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
    b.enabled_ = enabled;
    if (enabled) {
        // A behaviour that has not had Awake just stores the flag; Wake or ComponentAdded enables
        // it later.
        if (b.awoken_ && !b.enableNotified_ && !b.IsDestroyRequested() && CanWake(*b.gameObject())) Enable(b);
    } else if (b.enableNotified_) {
        Disable(b);
    }
}

// The behaviour is registered before OnEnable runs, so a handler that disables or destroys it
// finds a slot to clear. On first enabling the entry is untagged and waits for Start; a behaviour
// that has already started is ready at once.
void Lifecycle::Enable(Behaviour& b) {
    b.enableNotified_ = true;
    b.activeSlot_ = static_cast<int>(active_.size());
    active_.push_back(Tagged(&b, b.started_ && !b.IsDestroyRequested()));
    if (!b.started_) pendingStart_.push_back(&b);
    b.OnEnable();
}

void Lifecycle::Disable(Behaviour& b) {
    b.enableNotified_ = false;
    if (b.activeSlot_ >= 0) {
        // Leaving a hole keeps the other slots valid and does not disturb a pass in progress;
        // Compact closes it later.
        active_[b.activeSlot_] = nullptr;
        ++holes_;
        b.activeSlot_ = -1;
    }
    b.StopAllCoroutines();
    b.OnDisable();
}

// Slides live entries down in place and updates their slots: A, null, B becomes A, B, with B's
// slot going from 2 to 1. It must not run during a pass, whose index would then skip entries.
void Lifecycle::Compact() {
    if (holes_ == 0) return;
    size_t out = 0;
    for (Behaviour* entry : active_) {
        if (!entry) continue;
        Untagged(entry)->activeSlot_ = static_cast<int>(out);
        active_[out++] = entry;
    }
    active_.resize(out);
    holes_ = 0;
}

template <class F>
void Lifecycle::ForEachActive(F&& call) {
    // The counter covers passes started from inside other passes: only the outermost one may
    // compact.
    if (iterating_ == 0) Compact();
    ++iterating_;
    // Behaviours enabled during the loop are appended and wait for the next frame (they start first).
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
        // Read from the vector each time, because a call that enables a behaviour can reallocate
        // it.
        Behaviour* entry = active_[i];
        if (IsReady(entry)) call(*Untagged(entry));
    }
    if (--iterating_ == 0) Compact();
}

void Lifecycle::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        // Behaviours enabled by a Start call go to the other list, and the outer loop starts them
        // within this same call.
        std::swap(startBatch_, pendingStart_);
        ++iterating_;
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Behaviour* b = startBatch_[i];
            // Being enabled, disabled and enabled again queues a behaviour twice, and started_
            // drops the second entry. One that is disabled now is skipped and queued again when
            // next enabled.
            if (!b || b->started_ || b->activeSlot_ < 0 || b->IsDestroyRequested()) continue;
            b->started_ = true;
            // The ready tag is set before Start, so the next per-frame pass includes the
            // behaviour.
            active_[b->activeSlot_] = Tagged(b, true);
            b->Start();
        }
        startBatch_.clear();
        if (--iterating_ == 0) Compact();
    }
}

void Lifecycle::RunFixedUpdate() {
    ForEachActive([](Behaviour& b) { b.FixedUpdate(); });
}
void Lifecycle::RunUpdate() {
    ForEachActive([](Behaviour& b) { b.Update(); });
}
void Lifecycle::RunLateUpdate() {
    ForEachActive([](Behaviour& b) { b.LateUpdate(); });
}

void Lifecycle::RunFocus(bool focus) {
    ++iterating_;
    for (size_t i = 0, n = active_.size(); i < n; ++i)
        if (Behaviour* b = Untagged(active_[i]); b && !b->IsDestroyRequested()) b->OnApplicationFocus(focus);
    if (--iterating_ == 0) Compact();
}

void Lifecycle::RunPause(bool paused) {
    ++iterating_;
    for (size_t i = 0, n = active_.size(); i < n; ++i)
        if (Behaviour* b = Untagged(active_[i]); b && !b->IsDestroyRequested()) b->OnApplicationPause(paused);
    if (--iterating_ == 0) Compact();
}

void Lifecycle::RunQuit() {
    // Every awake behaviour not being destroyed, active or not, in object creation order.
    for (size_t i = 0, n = objects_.size(); i < n && i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        Ref<GameObject> alive(go);
        for (size_t c = 0; alive && c < go->components_.size(); ++c) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[c].get());
            if (b && b->awoken_ && !b->IsDestroyRequested()) b->OnApplicationQuit();
        }
    }
}

void Lifecycle::Destroy(Object* object) {
    if (!object || object->IsDestroyRequested()) return;
    // No more per-frame calls or routines for a behaviour from the request on.
    const auto unready = [this](Behaviour& b) {
        // Only the tag is cleared. The slot stays, and OnDisable is still sent when the object is
        // really destroyed.
        if (b.activeSlot_ >= 0) active_[b.activeSlot_] = Tagged(&b, false);
        b.StopAllCoroutines();
    };
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroying_) return;
        go->MarkDestroyRequestedTree();
        // The lambda receives itself as an argument because it cannot otherwise call itself by
        // name.
        const auto unreadyTree = [&unready](auto& self, GameObject& g) -> void {
            for (size_t i = 0; i < g.components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(g.components_[i].get())) unready(*b);
            for (size_t i = 0; i < g.transform_->children().size(); ++i)
                self(self, *g.transform_->children()[i]->gameObject());
        };
        unreadyTree(unreadyTree, *go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c))
            throw std::invalid_argument("a Transform cannot be destroyed; destroy its game object");
        c->MarkDestroyRequested();
        if (auto* b = dynamic_cast<Behaviour*>(c)) unready(*b);
    } else if (adopted_.count(object)) {
        object->MarkDestroyRequested();
    } else {
        throw std::invalid_argument(
            "only game objects, components and objects made at run time are destroyed by the engine");
    }
    pendingDestroy_.push_back(object);
}

void Lifecycle::AdoptObject(std::unique_ptr<Object> object) {
    if (dynamic_cast<GameObject*>(object.get()) || dynamic_cast<Component*>(object.get()))
        throw std::invalid_argument("game objects and components belong to their scene, not adopted");
    const Object* key = object.get();
    adopted_.emplace(key, std::move(object));
}

void Lifecycle::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Ignores a repeated call made from a handler while this same tree is being destroyed.
        if (!go->destroying_) DestroyTree(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c))
            throw std::invalid_argument("a Transform cannot be destroyed; destroy its game object");
        DestroyComponent(*c);
    } else if (auto it = adopted_.find(object); it != adopted_.end()) {
        NullOut(pendingDestroy_, object);
        NullOut(destroyBatch_, object);
        // Taken out of the map first, so the destructor runs when the entry is already gone.
        std::unique_ptr<Object> dying = std::move(it->second);
        adopted_.erase(it);
    } else {
        throw std::invalid_argument(
            "only game objects, components and objects made at run time are destroyed by the engine");
    }
}

// Objects queued by handlers during a round are destroyed in the next one, before this returns. If
// an OnDestroy destroys a later entry of the batch at once, that entry becomes null and is
// skipped.
void Lifecycle::FlushDestroys() {
    while (!pendingDestroy_.empty()) {
        std::swap(destroyBatch_, pendingDestroy_);
        for (size_t i = 0; i < destroyBatch_.size(); ++i)
            if (Object* o = destroyBatch_[i]) DestroyImmediate(o);
        destroyBatch_.clear();
    }
}

void Lifecycle::NotifyTreeDestroyed(GameObject& go) {
    for (size_t i = 0; i < go.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
        if (!b) continue;
        if (b->enableNotified_) Disable(*b);
        if (b->awoken_) {
            b->awoken_ = false;  // OnDestroy runs once
            b->OnDestroy();
        }
    }
    const auto& children = go.transform_->children();
    // The whole tree is notified before any of it is freed, so a child's OnDestroy can still reach
    // its parent's components.
    for (size_t i = 0; i < children.size(); ++i) NotifyTreeDestroyed(*children[i]->gameObject());
}

void Lifecycle::DestroyTree(GameObject& go) {
    go.MarkDestroyingTree();
    NotifyTreeDestroyed(go);
    // Must come before FreeTree, which edits no child list itself.
    go.transform_->Unlink();
    FreeTree(go);
}

void Lifecycle::FreeTree(GameObject& go) {
    for (Transform* child : go.transform_->children()) FreeTree(*child->gameObject());
    for (auto& c : go.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetBehaviour(*b);
        NullOut(pendingDestroy_, c.get());
        NullOut(destroyBatch_, c.get());
    }
    NullOut(pendingDestroy_, &go);
    NullOut(destroyBatch_, &go);
    // Read only after the children are freed, because filling their places may have moved this
    // object to another index.
    const size_t idx = go.storeIndex_;
    std::unique_ptr<GameObject> dying = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
        // The last object fills the gap: freeing index 1 of 5 moves index 4 to 1 and leaves 4
        // objects.
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->storeIndex_ = idx;
    }
    objects_.pop_back();
    // The object is deleted last, when the store and the lists no longer refer to it.
    dying.reset();
}

void Lifecycle::DestroyComponent(Component& component) {
    GameObject* go = component.gameObject();
    if (go->destroying_) return;  // goes with its game object
    component.MarkDestroyRequested();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->enableNotified_) Disable(*b);
        if (b->awoken_) {
            b->awoken_ = false;
            b->OnDestroy();
        }
        ForgetBehaviour(*b);
    }
    NullOut(pendingDestroy_, &component);
    NullOut(destroyBatch_, &component);
    auto& list = go->components_;
    // Searched for after the notices, since a handler may have added or removed components and
    // shifted positions.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

// Removes the raw pointers to a behaviour about to be freed. Coroutines are stopped again here
// because OnDestroy runs after Disable and may have started some.
void Lifecycle::ForgetBehaviour(Behaviour& b) {
    if (b.activeSlot_ >= 0) {
        active_[b.activeSlot_] = nullptr;
        ++holes_;
        b.activeSlot_ = -1;
    }
    NullOut(pendingStart_, &b);
    NullOut(startBatch_, &b);
    b.StopAllCoroutines();
}

void Lifecycle::DestroyAll() {
    while (!objects_.empty()) {
        // Climbs to the root so that whole trees go at once. Objects created by an OnDestroy
        // handler are caught by a later turn of the loop.
        Transform* t = objects_.back()->transform();
        while (t->parent()) t = t->parent();
        DestroyTree(*t->gameObject());
    }
    pendingDestroy_.clear();
    destroyBatch_.clear();
    // Adopted objects go last, so OnDestroy handlers can still use them.
    adopted_.clear();
}

}  // namespace Engine

#pragma once
// Sends an event to the handlers of one object (Execute), or to the first object up the
// hierarchy that has one (ExecuteHierarchy). Only enabled behaviours of active objects answer.
// A handler that throws is logged; the other handlers still run.
#include <exception>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"

namespace Engine::ExecuteEvents {

namespace Detail {
inline bool Answers(const Component& c) {
    if (c.IsDestroyRequested()) return false;
    const auto* b = dynamic_cast<const Behaviour*>(&c);
    return !b || b->isActiveAndEnabled();
}
}  // namespace Detail

template <class H>
bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && Detail::Answers(*c)) return true;
    return false;
}

template <class H, class F>
bool Execute(GameObject* go, F&& call) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && Detail::Answers(*c)) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets) {
        Component* c = target.Get();
        if (!c || !Detail::Answers(*c)) continue;
        try {
            call(*dynamic_cast<H*>(c));
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    return !targets.empty();
}

// The object itself or its nearest ancestor that can handle H; none when there is none.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Executes on the first object from `go` upwards that handles H and returns it (none if none).
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* handler = GetEventHandler<H>(go);
    if (handler) Execute<H>(handler, call);
    return handler;
}

}  // namespace Engine::ExecuteEvents

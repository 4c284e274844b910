/*
 * Connects components to their game object, the type registry and the Runtime's lifecycle and
 * routine scheduler. Lookups on a component without a game object return null.
 */
#include "engine/core/component.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/types/type_registry.h"

namespace Engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

Component* Component::GetComponent(const TypeInfo& type) const {
    return gameObject_ ? gameObject_->GetComponent(type) : nullptr;
}

const TypeInfo* Component::GetTypeInfo() const {
    // typeid on the dereferenced pointer gives the run-time class, so a call through a base
    // pointer still looks up the actual type.
    return TypeRegistry::Instance().Find(typeid(*this));
}

void Behaviour::SetEnabled(bool enabled) {
    // Without a Runtime only the flag changes; isActiveAndEnabled reads enableNotified_ and stays
    // as it was.
    if (Runtime* rt = Runtime::TryCurrent())
        rt->lifecycle().SetEnabled(*this, enabled);
    else
        enabled_ = enabled;
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled())
        throw std::logic_error("cannot start a routine on \"" +
                               (gameObject() ? gameObject()->name() : std::string()) +
                               "\": the behaviour is not active and enabled");
    // Set before Start, because the first step runs at once and may call StopAllCoroutines, which
    // does nothing while this is false.
    hasRoutines_ = true;
    // Disabling, deactivating and Destroy stop the behaviour's routines (Lifecycle), so its
    // routines need no per-step owner check, except one started after Destroy was requested.
    if (!IsDestroyRequested()) return Runtime::Current().routines().Start(std::move(routine), this);
    // The check may run after the behaviour is gone, so it holds a Ref instead of a raw `this`.
    Ref<Behaviour> self(this);
    return Runtime::Current().routines().Start(std::move(routine), this, [self] {
        return self && self->isActiveAndEnabled() && !self->IsDestroyRequested();
    });
}

bool Behaviour::StopCoroutine(RoutineHandle handle) {
    Runtime* rt = Runtime::TryCurrent();
    return rt && rt->routines().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    if (!hasRoutines_) return;
    hasRoutines_ = false;
    if (Runtime* rt = Runtime::TryCurrent()) rt->routines().StopAll(this);
}

}  // namespace Engine

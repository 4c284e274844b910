/*
 * Puts static calls in front of a scheduler component, so callers can start, stop and count
 * routines without holding an object. The shorter Start overloads fill in defaults and lead to the
 * four-argument one, which passes the routine to the live instance. Awake and OnDestroy keep the
 * shared reference in step with the component's life, and instance() builds a new object whenever
 * no usable one is left.
 */
#pragma once
// KesCoroutine and its twin Coroutines: one scheduler implementation, two instances. Each is a
// component on its own scene object created on first use; KesCoroutine's object survives scene
// loads, Coroutines' object ends with the scene that was active when it was made.
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "kestrune/core/base/coroutine_scheduler.h"
#include "kestrune/core/base/type_names.h"

namespace Kestrune {

// Self is the derived class itself. Each derived class thereby gets its own _instance, so the two
// schedulers share no routines.
template <class Self, bool SurvivesSceneLoads>
class CoroutineHost : public CoroutineScheduler {
public:
    // The live instance, else a new scene object named after the class with the component.
    static Self* instance();

    // A timeout of 0 means none, and an empty handler means nobody is notified.
    static CoroutineInfoPtr Start(Enumerator enumerator) { return Start(std::move(enumerator), {}, nullptr, 0); }
    static CoroutineInfoPtr Start(Enumerator enumerator, double timeout) {
        return Start(std::move(enumerator), {}, nullptr, timeout);
    }
    static CoroutineInfoPtr Start(Enumerator enumerator, CoroutineNotify notifyHandler) {
        return Start(std::move(enumerator), std::move(notifyHandler), nullptr, 0);
    }
    static CoroutineInfoPtr Start(Enumerator enumerator, CoroutineNotify notifyHandler, double timeOut) {
        return Start(std::move(enumerator), std::move(notifyHandler), nullptr, timeOut);
    }
    static CoroutineInfoPtr Start(Enumerator enumerator, CoroutineNotify notifyHandler, const void* sender) {
        return Start(std::move(enumerator), std::move(notifyHandler), sender, 0);
    }
    // The enumerator is move-only, so the caller gives it up here and is left with an empty one.
    static CoroutineInfoPtr Start(Enumerator enumerator, CoroutineNotify notifyHandler, const void* sender,
                                  double timeOut) {
        return instance()->StartRoutine(std::move(enumerator), std::move(notifyHandler), sender, timeOut);
    }

    // Even a query goes through instance(), so it creates the scene object when none is live. The
    // same holds for the stop, budget and count calls below.
    static bool Exist(const CoroutineInfoPtr& coroutineInfo) { return instance()->IsListed(coroutineInfo.get()); }
    static void StopCoroutine() { instance()->StopRoutines(); }
    static void StopCoroutine(const void* sender) { instance()->StopRoutines(sender); }
    static void SetCostTimeLimit(double fps, double maxCost) { instance()->SetBudget(fps, maxCost); }
    static int coroutineCount() { return instance()->Count(); }

protected:
    CoroutineHost() = default;

    void Awake() override {
        CoroutineScheduler::Awake();
        // A second component does not displace a live one; it takes over only when the reference
        // is empty or its target is about to be destroyed.
        if (!Live()) _instance = static_cast<Self*>(this);
    }
    void OnDestroy() override {
        CoroutineScheduler::OnDestroy();
        // Compared first, because a replacement may already be registered when an older component
        // is destroyed; clearing blindly would lose it.
        if (_instance.Get() == static_cast<Self*>(this)) _instance = nullptr;
    }

private:
    static Self* Live() {
        Self* s = _instance.Get();
        // A component whose destruction has been requested counts as gone, so new routines are not
        // started on it.
        return s && !s->IsDestroyRequested() ? s : nullptr;
    }

    static inline Engine::Ref<Self> _instance;
};

template <class Self, bool SurvivesSceneLoads>
Self* CoroutineHost<Self, SurvivesSceneLoads>::instance() {
    if (Self* live = Live()) return live;
    Engine::GameObject* object = Engine::GameObject::Create(TypeShortName<Self>());
    Self* created = object->AddComponent<Self>();
    if constexpr (SurvivesSceneLoads) Engine::DontDestroyOnLoad(object);
    // Assigned here as well, so the reference is right whether or not Awake has already set it.
    _instance = created;
    return created;
}

class KesCoroutine final : public CoroutineHost<KesCoroutine, true> {};

class Coroutines final : public CoroutineHost<Coroutines, false> {};

}  // namespace Kestrune

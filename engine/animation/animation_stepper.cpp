/*
 * Steps the registered Animator and Animation components at the runtime's Animation stage,
 * animators first. Acquire hands out one shared stepper, hooking a new one to the current runtime
 * when none is alive. Each component stores its slot in the list, so removal needs no search.
 */
#include "engine/animation/animation_stepper.h"

#include <exception>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Engine {
namespace {
// Weak, so it does not keep the stepper alive past its runtime; the next Acquire then makes a new
// one.
std::weak_ptr<AnimationStepper> g_stepper;
}  // namespace

template <class T>
void AnimationStepper::AddTo(std::vector<T*>& list, T* item) {
    item->stepperSlot_ = list.size();
    list.push_back(item);
}
template <class T>
void AnimationStepper::RemoveFrom(std::vector<T*>& list, T* item) {
    const size_t slot = item->stepperSlot_;
    // A second removal, or a slot that now belongs to another item, changes nothing.
    if (slot >= list.size() || list[slot] != item) return;
    // The last item fills the gap, so order is not kept: removing A from A, B, C leaves C, B, with
    // C now at slot 0.
    list[slot] = list.back();
    list[slot]->stepperSlot_ = slot;
    list.pop_back();
}

std::shared_ptr<AnimationStepper> AnimationStepper::Acquire() {
    if (auto live = g_stepper.lock()) return live;
    auto stepper = std::make_shared<AnimationStepper>();
    // The runtime's hook owns the stepper, so it ends with the runtime.
    Runtime::Current().hooks().Add(FrameStage::Animation,
                                   [stepper] { stepper->Step(static_cast<float>(Time::deltaTime())); });
    g_stepper = stepper;
    return stepper;
}

void AnimationStepper::Add(Animator* a) {
    AddTo(animators_, a);
}
void AnimationStepper::Remove(Animator* a) {
    RemoveFrom(animators_, a);
}
void AnimationStepper::Add(Animation* a) {
    AddTo(animations_, a);
}
void AnimationStepper::Remove(Animation* a) {
    RemoveFrom(animations_, a);
}

void AnimationStepper::Step(float dt) {
    // Callbacks may enable, disable or destroy animators: step a snapshot, each while still live.
    animatorSnapshot_.assign(animators_.begin(), animators_.end());
    for (const Ref<Animator>& ref : animatorSnapshot_) {
        Animator* a = ref.Get();
        if (!a || a->IsDestroyRequested() || !a->isActiveAndEnabled()) continue;
        try {
            a->Step(dt);
        } catch (...) {
            // One animator's exception is logged and the rest still get their step.
            Debug::LogException(std::current_exception());
        }
    }
    // Clearing drops the references but keeps the capacity for the next frame.
    animatorSnapshot_.clear();
    animationSnapshot_.assign(animations_.begin(), animations_.end());
    for (const Ref<Animation>& ref : animationSnapshot_) {
        Animation* a = ref.Get();
        if (a && !a->IsDestroyRequested() && a->isActiveAndEnabled()) a->Step(dt);
    }
    animationSnapshot_.clear();
}

}  // namespace Engine

/*
 * Passes the animator's callbacks on to the actor set with SetActor, and separately aligns legacy
 * animation states to the game clock. Both classes look their component up once and check it at
 * each use, so a callback without an actor or component does nothing.
 */
#include "kestrune/characters/actor/animator_listener_component.h"

#include <cmath>

#include "engine/animation/animation.h"
#include "engine/core/time.h"
#include "kestrune/characters/actor/character_actor.h"

namespace Kestrune {

void AnimatorListener::Awake() {
    _animator = GetComponent<Engine::Animator>();
}

void AnimatorListener::SetActor(CharacterActor* actor) {
    _actor = actor;
}

CharacterActor* AnimatorListener::actor() const {
    return _actor.Get();
}

void AnimatorListener::OnAnimatorMove() {
    CharacterActor* a = _actor.Get();
    Engine::Animator* animator = _animator.Get();
    if (a && animator) a->OnAnimatorMoved(animator->deltaPosition());
}

void AnimatorListener::OnAnimatorIK(int layerIndex) {
    if (CharacterActor* a = _actor.Get()) a->OnAnimatorIK(layerIndex);
}

void AnimatorListener::OnAnimationEvent(const Engine::AnimationEvent& event) {
    CharacterActor* a = _actor.Get();
    if (!a || !a->AnimationEventHandler) return;
    // A clip at weight 0.4 is dropped and one at exactly 0.5 passes; events with other names pass
    // at any weight.
    if (event.stringParameter == kMoveSoundEvent && event.animatorClipInfo.weight < kMoveSoundMinWeight)
        return;
    a->AnimationEventHandler(event);
}

void AnimationSync::Start() {
    _animation = GetComponent<Engine::Animation>();
    _started = true;
    Synchronise();
}

void AnimationSync::OnEnable() {
    // The first enabling comes before Start, when _animation is not yet looked up; Start
    // synchronises then.
    if (_started) Synchronise();
}

void AnimationSync::Synchronise() {
    auto* animation = static_cast<Engine::Animation*>(_animation.Get());
    if (!animation) return;
    const double now = Engine::Time::time();
    for (Engine::AnimationState& state : animation->states()) {
        // Written as a negation so that a NaN length is skipped too.
        if (!(state.length > 0)) continue;
        // At time 7.5 a clip of length 2 gets 1.5 / 2 = 0.75.
        state.SetNormalizedTime(
            static_cast<float>(std::fmod(now, static_cast<double>(state.length)) / state.length));
    }
}

}  // namespace Kestrune

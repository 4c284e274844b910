#pragma once
// AnimatorListener: placed on the animator's object, it forwards the animator's root motion,
// animation events and IK pass to its actor. "PlayMoveSound" events of clips weighted below 0.5
// are dropped (blends between locomotion clips would play the step sound twice).
#include "engine/animation/animator.h"
#include "engine/animation/animator_listener.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kestrune {

class CharacterActor;

class AnimatorListener final : public Engine::Behaviour, public Engine::IAnimatorCallbacks {
public:
    static constexpr const char* kMoveSoundEvent = "PlayMoveSound";
    static constexpr float kMoveSoundMinWeight = 0.5f;

    void SetActor(CharacterActor* actor);
    CharacterActor* actor() const;

    void Awake() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layerIndex) override;
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

private:
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<CharacterActor> _actor;
};

// AnimationSync: puts every clip of its object's legacy animation in step with the game clock:
// each state's normalized time becomes (time since start mod length) / length, at start and at
// every later enabling. Clips of length 0 are skipped.
class AnimationSync final : public Engine::Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    void Synchronise();

private:
    Engine::Ref<Engine::Behaviour> _animation;
    bool _started = false;
};

}  // namespace Kestrune

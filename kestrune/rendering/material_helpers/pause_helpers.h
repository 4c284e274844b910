#pragma once
// Helpers that keep effects moving while the game is paused (time scale 0).
//
// UpdateMaterialWhenPause feeds its material a timer on real time while paused ("_Timer", with
// the keyword "_WHEN_GAME_PAUSE" on) and, on resume, the offset "_TimeFixing" that keeps level
// time plus the offset continuous with that timer. The offset accumulates over pauses, so the
// clock never jumps back. UpdateAnimationWhenPause advances its animator's current state on layer
// 0 by one normalised cycle per real second while paused.
#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Kestrune {

class UpdateMaterialWhenPause : public Engine::Behaviour {
public:
    static constexpr const char* kPauseKeyword = "_WHEN_GAME_PAUSE";

    void Update() override;
    void OnDisable() override;

    bool isPause = false;
    float currentTime = 0;      // real time at the last change
    float currentLoadTime = 0;  // level time at the last change
    Engine::Ref<Engine::Material> material;
    float result = 0;  // the paused timer
    float fixingTime = 0;
};

class UpdateAnimationWhenPause : public Engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

    bool isPause = false;
    float currentTime = 0;
    float currentAnimationTime = 0;  // normalised time at the pause
    Engine::Ref<Engine::Animator> animator;
    Engine::AnimatorStateInfo stateInfo;
};

}  // namespace Kestrune

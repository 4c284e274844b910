/*
 * Both components compare the current pause state with the one they last saw and, on a change,
 * record the clocks they count from. While paused, each frame computes its value from that
 * recorded start plus the real time elapsed, so no per-frame rounding accumulates.
 */
#include "kestrune/rendering/material_helpers/pause_helpers.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/vector4.h"
#include "engine/render/shader_property.h"

namespace Kestrune {
namespace {

// Level time: the scaled game clock, which stands still while paused.
float LevelTime() {
    return static_cast<float>(Engine::Time::time());
}
float RealTime() {
    return static_cast<float>(Engine::Time::realtimeSinceStartup());
}
bool Paused() {
    return Engine::Time::timeScale() == 0;
}

}  // namespace

void UpdateMaterialWhenPause::Update() {
    static const int timer = Engine::ShaderProperty::PropertyToID("_Timer");
    static const int timeFixing = Engine::ShaderProperty::PropertyToID("_TimeFixing");
    Engine::Material* mat = material.Get();
    if (!mat) return;
    const bool paused = Paused();
    // Pausing at level time 10 with no offset and waiting 3 real seconds gives result 13; on
    // resume fixingTime becomes 13 - 10 = 3, and a second pause at level time 20 starts from 23.
    if (paused != isPause) {
        isPause = paused;
        currentTime = RealTime();
        currentLoadTime = LevelTime();
        if (paused) {
            mat->EnableKeyword(kPauseKeyword);
        } else {
            mat->DisableKeyword(kPauseKeyword);
            // Here result is still the value computed in the last paused frame.
            fixingTime = result - currentLoadTime;
            mat->SetVector(timeFixing, Engine::Vector4(fixingTime, fixingTime, fixingTime, fixingTime));
        }
    }
    if (isPause) {
        // The shader showed level time plus the offset so far; the paused timer goes on from there.
        result = currentLoadTime + fixingTime + (RealTime() - currentTime);
        // A result of 20 is written as (1, 20, 40, 60).
        mat->SetVector(timer, Engine::Vector4(0.05f * result, result, 2 * result, 3 * result));
    }
}

void UpdateMaterialWhenPause::OnDisable() {
    static const int timeFixing = Engine::ShaderProperty::PropertyToID("_TimeFixing");
    Engine::Material* mat = material.Get();
    if (!mat) return;
    isPause = false;
    currentTime = currentLoadTime = fixingTime = 0;
    mat->SetVector(timeFixing, Engine::Vector4(0, 0, 0, 0));
}

void UpdateAnimationWhenPause::Awake() {
    animator = gameObject()->GetComponent<Engine::Animator>();
}

void UpdateAnimationWhenPause::Update() {
    Engine::Animator* anim = animator.Get();
    if (!anim) return;
    const bool paused = Paused();
    if (paused != isPause) {
        isPause = paused;
        stateInfo = anim->GetCurrentAnimatorStateInfo(0);
        currentTime = RealTime();
        currentAnimationTime = stateInfo.normalizedTime;
    }
    // Play is called every paused frame with the state captured at the change and a computed
    // position, such as 0.25 + 0.5 = 0.75 half a second after pausing at 0.25.
    if (isPause) anim->Play(stateInfo.fullPathHash, 0, currentAnimationTime + (RealTime() - currentTime));
}

}  // namespace Kestrune

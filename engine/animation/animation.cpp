/*
 * Plays clips by name through states made on demand from the clip list, and moves enabled states
 * on by elapsed time scaled by speed. Play leaves a single state enabled for Step to advance.
 * OnEnable puts the component on the shared stepper that calls Step, and OnDisable takes it off.
 */
#include "engine/animation/animation.h"

#include <cmath>

#include "engine/animation/animation_stepper.h"

namespace Engine {

std::vector<AnimationState>& Animation::states() {
    // builtFrom_ starts at the largest size_t, so the first call builds. A rebuild drops times and
    // enabled flags, and pointers from Find become invalid.
    if (builtFrom_ != clips.size()) {
        states_.clear();
        for (const auto& c : clips) states_.push_back({c.name, c.length, 0, 1, 1, false, c.loop});
        builtFrom_ = clips.size();
    }
    return states_;
}

AnimationState* Animation::Find(std::string_view name) {
    for (auto& s : states())
        if (s.name == name) return &s;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = Find(name);
    if (!target) return false;
    for (auto& s : states()) s.enabled = false;
    target->enabled = true;
    target->time = 0;
    return true;
}

bool Animation::Play() {
    return !states().empty() && Play(states().front().name);
}

void Animation::Stop() {
    for (auto& s : states()) {
        s.enabled = false;
        s.time = 0;
    }
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s.enabled) return true;
    return false;
}

void Animation::Step(float dt) {
    for (auto& s : states()) {
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        // With length 1, time 0.9 and a step of 0.2, the time ends at 1, not 1.1.
        if (!s.loop && s.length > 0 && s.time >= s.length) {
            s.time = s.length;
            s.enabled = false;
        }
    }
}

void Animation::Start() {
    if (playAutomatically && !isPlaying()) Play();
}

void Animation::OnEnable() {
    auto stepper = AnimationStepper::Acquire();
    stepper->Add(this);
    stepper_ = stepper;
}

void Animation::OnDisable() {
    if (auto stepper = stepper_.lock()) stepper->Remove(this);
    stepper_.reset();
}

}  // namespace Engine

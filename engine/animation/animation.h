#pragma once
// Animation: the legacy animation component: a list of clips, each played through its
// AnimationState (time, speed, weight, enabled). Enabled states advance once per frame at the
// runtime's Animation stage; looping clips wrap, others stop at their end.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace Engine {

class AnimationStepper;

struct AnimationState {
    std::string name;
    float length = 0;
    float time = 0;
    float speed = 1;
    float weight = 1;
    bool enabled = false;
    bool loop = true;
    // time / length; 0 for a clip of length 0.
    float normalizedTime() const { return length > 0 ? time / length : 0; }
    void SetNormalizedTime(float t) { time = t * length; }
};

class Animation final : public Behaviour {
public:
    std::vector<AnimationClipDef> clips;
    bool playAutomatically = true;

    // The states of the clips, in clip order.
    std::vector<AnimationState>& states();
    AnimationState* Find(std::string_view name);
    int GetClipCount() const { return static_cast<int>(clips.size()); }
    // Plays the named clip alone from its start; false when there is no such clip.
    bool Play(std::string_view name);
    bool Play();  // the first clip
    void Stop();
    bool isPlaying() const;
    void Step(float dt);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<AnimationState> states_;
    size_t builtFrom_ = static_cast<size_t>(-1);
    std::weak_ptr<AnimationStepper> stepper_;
    size_t stepperSlot_ = 0;
    friend class AnimationStepper;
};

}  // namespace Engine

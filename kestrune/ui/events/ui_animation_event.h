#pragma once
// UIAnimationEvent: reports the end of a UI animation to a script. An animation event
// "AnimationEnd" placed at the end of the object's animation (or a direct call) calls
// AnimationEndHandler(AnimationId); the handler's error is logged.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_animation.h"

namespace Kestrune::UI {

class UIAnimationEvent : public Engine::Behaviour, public Engine::IAnimationEventReceiver {
public:
    using OnAnimationEndDelegate = std::function<void(int32_t)>;

    int32_t AnimationId = 0;
    OnAnimationEndDelegate AnimationEndHandler;

    void AnimationEnd();
    void OnAnimationEvent(const std::string& functionName) override;
};

}  // namespace Kestrune::UI

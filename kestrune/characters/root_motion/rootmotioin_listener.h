#pragma once
// RootMotioinListener: placed on an animator's object it takes the animator's root motion and
// animation events and does nothing with them (so the object is not moved by the animator).
#include "engine/animation/animator_listener.h"
#include "engine/core/component.h"

namespace Kestrune {

class RootMotioinListener final : public Engine::Behaviour, public Engine::IAnimatorCallbacks {
public:
    void OnAnimatorMove() override {}
    void OnAnimationEvent(const Engine::AnimationEvent&) override {}
};

}  // namespace Kestrune

#pragma once
// What an animator calls on the behaviours of its own game object: the root-motion notice (read
// Animator::deltaPosition), the IK pass of each layer that has one (set the look-at there) and the
// animation events of its clips. A behaviour receives them by also deriving from this interface.
// An animator with a root-motion receiver leaves moving the object to it; without one it moves
// the object itself when applyRootMotion is set.
#include "engine/animation/animation_clip.h"

namespace Engine {

class IAnimatorCallbacks {
public:
    virtual ~IAnimatorCallbacks() = default;
    // Whether OnAnimatorMove takes the root motion (true by default).
    virtual bool ReceivesRootMotion() const { return true; }
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int layerIndex) {}
    virtual void OnAnimationEvent(const AnimationEvent& event) {}
};

}  // namespace Engine

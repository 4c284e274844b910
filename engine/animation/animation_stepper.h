#pragma once
// AnimationStepper: steps every enabled Animator and legacy Animation once per frame at the
// current runtime's Animation stage. It belongs to the runtime
// (made on first use, gone with it).
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class Animator;
class Animation;

class AnimationStepper {
public:
    static std::shared_ptr<AnimationStepper> Acquire();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(Animation* animation);
    void Remove(Animation* animation);
    void Step(float dt);

private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item);

    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    std::vector<Ref<Animator>> animatorSnapshot_;
    std::vector<Ref<Animation>> animationSnapshot_;
};

}  // namespace Engine

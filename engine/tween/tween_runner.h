#pragma once
// TweenRunner: the behaviour that steps every playing tween once per frame in Update, on its own
// object that survives scene loads (made on first use). The factories below start tweens on it.
// A tween whose getter, setter or handler throws is logged and ends; the others go on.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tweener.h"

namespace Engine {

class Transform;

class TweenRunner final : public Behaviour {
public:
    // The live runner of the current runtime, made on first use.
    static TweenRunner& Instance();
    // Starts stepping `tween` from the next frame. Throws std::invalid_argument for a null tween
    // or one owned by a sequence.
    void Add(TweenPtr tween);
    // Kills every tween (with `complete`, each jumps to its end first).
    void KillAll(bool complete = false);
    size_t count() const { return tweens_.size(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<TweenPtr> tweens_;
    bool stepping_ = false;
};

namespace Tweens {

std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(float)> setter, float end,
                                   float duration);
std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                     Vector3 end, float duration);
std::shared_ptr<Tweener<Color>> To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                                   float duration);
// Moves the transform's world position; linked to its game object.
std::shared_ptr<Tweener<Vector3>> Move(Transform& transform, Vector3 end, float duration);
// An empty sequence, started on the runner.
SequencePtr NewSequence();

}  // namespace Tweens
}  // namespace Engine

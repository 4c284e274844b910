/*
 * Keeps the list of running tweens, steps them each frame and offers factories that start new
 * ones. A tween made by a factory is on the list at once; appending it to a sequence marks it
 * owned, and Update then skips and drops it because the sequence renders it. Dead tweens are swept
 * out only while no stepping loop is running, since handlers can add or kill tweens during it.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"

namespace Engine {

namespace {
Ref<TweenRunner> runner;  // main thread only
}  // namespace

TweenRunner& TweenRunner::Instance() {
    TweenRunner* live = runner.Get();
    // A runner already marked for destruction is replaced, so new tweens do not vanish with it.
    if (live && !live->IsDestroyRequested()) return *live;
    GameObject* object = GameObject::Create("[Tweens]");
    DontDestroyOnLoad(object);
    live = object->AddComponent<TweenRunner>();
    runner = live;
    return *live;
}

void TweenRunner::Add(TweenPtr tween) {
    if (!tween) throw std::invalid_argument("cannot run a null tween");
    if (tween->owned_) throw std::invalid_argument("the tween belongs to a sequence");
    // A tween added twice must not be stepped twice in a frame.
    if (std::find(tweens_.begin(), tweens_.end(), tween) == tweens_.end()) tweens_.push_back(std::move(tween));
}

void TweenRunner::KillAll(bool complete) {
    // A handler may add tweens, which are left running, or shrink the list, hence the second bound
    // in the loop.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        TweenPtr keep = tweens_[i];
        if (!keep->owned_) keep->Kill(complete);
    }
    // While Update is stepping, its indexes must hold, so its own sweep removes the dead ones.
    if (!stepping_) std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

void TweenRunner::Update() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    stepping_ = true;
    const size_t n = tweens_.size();  // tweens added while stepping start next frame
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *tweens_[i];
        if (t.owned_) continue;
        // A getter, setter or handler that fails (a script error, with its traceback) is logged
        // and ends its tween; the other tweens go on.
        try {
            t.Step(t.unscaledTime() ? unscaled : scaled);
        } catch (...) {
            // Cleared directly, so this path calls no on-complete handler.
            t.alive_ = false;
            Debug::LogException(std::current_exception());
        }
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->owned_; });
}

void TweenRunner::OnDestroy() { tweens_.clear(); }

namespace Tweens {

namespace {
template <class P>
P Started(P tween) {
    TweenRunner::Instance().Add(tween);
    return tween;
}
}  // namespace

std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(float)> setter, float end,
                                   float duration) {
    return Started(std::make_shared<Tweener<float>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<Tweener<Vector3>> To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                     Vector3 end, float duration) {
    return Started(std::make_shared<Tweener<Vector3>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<Tweener<Color>> To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                                   float duration) {
    return Started(std::make_shared<Tweener<Color>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<Tweener<Vector3>> Move(Transform& transform, Vector3 end, float duration) {
    Transform* t = &transform;
    auto tween = To([t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); }, end, duration);
    // The lambdas hold a raw pointer; the link lets Step end the tween once the game object is
    // destroyed.
    tween->SetLink(transform.gameObject());
    return tween;
}

// An empty sequence has no duration and finishes on its first step past the delay, so it must be
// filled before then.
SequencePtr NewSequence() { return Started(std::make_shared<Sequence>()); }

}  // namespace Tweens
}  // namespace Engine

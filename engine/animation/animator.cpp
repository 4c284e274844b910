/*
 * Runs a compiled controller's state machine for one game object. Rebind copies the controller's
 * default parameter values and default states into params_ and layers_, and the other methods work
 * on those copies through indices that Compile resolved. Step goes through the layers, choosing a
 * transition, advancing times and firing clip events for each, then handles root motion and the IK
 * passes. Callbacks run in the middle of this and may drop the controller, so the binding is
 * rechecked along the way. OnEnable registers the animator with the shared stepper and OnDisable
 * takes it off again.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/animation/animation_stepper.h"
#include "engine/animation/animator_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"

namespace Engine {

// Compares hashes, not text, so either the bare state name or the "Layer.State" path matches.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = AnimatorStringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

Animator::Animator() = default;
Animator::~Animator() = default;

// Null also when a controller is assigned but not compiled, so a non-null result means its
// compiled layers can be indexed.
AnimatorController* Animator::controller() const {
    AnimatorController* c = runtimeAnimatorController.Get();
    return c && c->compiled() ? c : nullptr;
}

// Compiles before assigning: if Compile throws, the exception reaches the caller and the previous
// binding is untouched. Rebind, by contrast, logs such an error.
void Animator::SetController(AnimatorController* c) {
    if (c && !c->compiled()) c->Compile();
    runtimeAnimatorController = c;
    Rebind();
}

void Animator::Rebind() {
    AnimatorController* c = runtimeAnimatorController.Get();
    if (c && !c->compiled()) {
        try {
            c->Compile();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Animator controller \"") + c->name() + "\": " + e.what());
        }
    }
    // Read again through controller(), which turns a failed compile into null; the animator then
    // ends up unbound with no parameters and no layers.
    c = controller();
    // The raw pointer is for quick access and comparison; boundRef_ is what reveals that the
    // object behind it has been destroyed.
    bound_ = c;
    boundRef_ = c;
    params_.clear();
    layers_.clear();
    deltaPosition_ = velocity_ = Vector3::zero;
    if (!c) return;
    // One entry per controller parameter in the same order, so an index from ParameterIndex fits
    // both params_ and bound_->parameters.
    for (const auto& p : c->parameters) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (size_t i = 0; i < c->layers.size(); ++i) {
        LayerState L;
        // The base layer starts at full weight whatever its defaultWeight says; the others are
        // clamped to 0..1.
        L.weight = i == 0 ? 1.0f : std::clamp(c->layers[i].defaultWeight, 0.0f, 1.0f);
        L.current = c->compiledLayers()[i].defaultState;
        layers_.push_back(L);
    }
}

void Animator::Awake() {
    Rebind();
}

void Animator::OnEnable() {
    // Besides a requested reset, this catches a controller that was replaced or destroyed while
    // the animator was disabled; the old indices would not fit it.
    if (resetOnEnable_ || bound_ != runtimeAnimatorController.Get() || boundRef_.Get() != bound_) Rebind();
    resetOnEnable_ = false;
    auto stepper = AnimationStepper::Acquire();
    stepper->Add(this);
    // Held weakly, so the animator does not keep the stepper alive beyond its runtime; OnDisable
    // copes with one that is already gone.
    stepper_ = stepper;
}

void Animator::OnDisable() {
    if (auto stepper = stepper_.lock()) stepper->Remove(this);
    stepper_.reset();
    // The reset is only noted here and carried out by the next OnEnable, so parameters and states
    // can still be read while disabled.
    resetOnEnable_ = !keepAnimatorStateOnDisable;
}

// Turns a name hash into an index valid for both params_ and bound_->parameters, or -1. The
// getters and setters below rely on it for their handling of unknown names.
int Animator::Index(int id) const {
    // The bound controller may have been destroyed: then nothing is bound.
    if (!bound_ || boundRef_.Get() != bound_) return -1;
    return bound_->ParameterIndex(id);
}

int Animator::parameterCount() const {
    return bound_ && boundRef_.Get() == bound_ ? static_cast<int>(params_.size()) : 0;
}

// Returns the controller's definition with its defaults, not this animator's current value. The
// reference belongs to the controller.
const AnimatorControllerParameter& Animator::GetParameter(int index) const {
    if (index < 0 || index >= parameterCount()) throw std::out_of_range("parameter index out of range");
    return bound_->parameters[static_cast<size_t>(index)];
}

// Reads the float slot without checking the kind. Setters write only the slot of the parameter's
// own kind, so on an int parameter this gives its defaultFloat, not its current integer.
float Animator::GetFloat(int id) const {
    const int i = Index(id);
    return i < 0 ? 0.0f : params_[static_cast<size_t>(i)].f;
}
void Animator::SetFloat(int id, float value) {
    const int i = Index(id);
    if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Float)
        params_[static_cast<size_t>(i)].f = value;
}
int Animator::GetInteger(int id) const {
    const int i = Index(id);
    return i < 0 ? 0 : params_[static_cast<size_t>(i)].i;
}
void Animator::SetInteger(int id, int value) {
    const int i = Index(id);
    if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Int)
        params_[static_cast<size_t>(i)].i = value;
}
// Works for triggers too, since they share the b slot: true means set and not yet consumed.
bool Animator::GetBool(int id) const {
    const int i = Index(id);
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetBool(int id, bool value) {
    const int i = Index(id);
    if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Bool)
        params_[static_cast<size_t>(i)].b = value;
}
// The trigger stays set across steps until TakeTransition consumes it or ResetTrigger clears it.
void Animator::SetTrigger(int id) {
    const int i = Index(id);
    if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Trigger)
        params_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int id) {
    const int i = Index(id);
    if (i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Trigger)
        params_[static_cast<size_t>(i)].b = false;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) throw std::out_of_range("layer index out of range");
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) throw std::out_of_range("layer index out of range");
    // std::clamp would let NaN through, because every comparison with it is false.
    if (std::isnan(weight)) weight = 0;
    layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// No range checks: callers must pass indices valid for the bound controller. Compiled states keep
// the order of the definition, so one index serves both.
const AnimatorState& Animator::StateDef(int layer, int state) const {
    return bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// Not wrapped for loops: 3 seconds into a 2 second clip gives 1.5. A clip without length gives 0
// instead of dividing by zero.
float Animator::NormalizedTime(int layer, int state, float seconds) const {
    const float length = StateDef(layer, state).clip.length;
    return length > 0 ? seconds / length : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !controller()) return {};
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    const auto& s =
        bound_->compiledLayers()[static_cast<size_t>(layer)].states[static_cast<size_t>(L.current)];
    const AnimatorState& def = StateDef(layer, L.current);
    return {s.fullPathHash,  s.shortNameHash, s.tagHash,    NormalizedTime(layer, L.current, L.time),
            def.clip.length, def.speed,       def.clip.loop};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    const auto& s = bound_->compiledLayers()[static_cast<size_t>(layer)].states[static_cast<size_t>(L.next)];
    const AnimatorState& def = StateDef(layer, L.next);
    return {s.fullPathHash,  s.shortNameHash, s.tagHash,    NormalizedTime(layer, L.next, L.nextTime),
            def.clip.length, def.speed,       def.clip.loop};
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    // A controller assigned directly to the public field is bound here first; otherwise the state
    // would be sought in the old layers.
    if (!controller() || bound_ != runtimeAnimatorController.Get()) Rebind();
    if (layer < 0 || layer >= layerCount() || !controller() || !std::isfinite(normalizedTime)) return;
    const auto& states = bound_->compiledLayers()[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].shortNameHash != stateHash && states[i].fullPathHash != stateHash) continue;
        LayerState& L = layers_[static_cast<size_t>(layer)];
        L.current = static_cast<int>(i);
        // Layer time is kept in seconds: 0.5 in a 2 second clip becomes 1.0.
        L.time = normalizedTime * StateDef(layer, L.current).clip.length;
        L.next = -1;
        L.nextTime = L.elapsed = L.duration = 0;
        // Events at time 0 fire only when starting at the beginning. Entering midway leaves out an
        // event lying exactly on the entry point.
        L.entered = normalizedTime <= 0;
        return;
    }
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && controller() &&
           layers_[static_cast<size_t>(layer)].next >= 0;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    // A blend without duration counts as complete, which also avoids dividing by zero.
    return {L.duration > 0 ? std::min(L.elapsed / L.duration, 1.0f) : 1.0f, L.duration};
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float, float) {
    lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
    lookAtBodyWeight_ = std::clamp(bodyWeight, 0.0f, 1.0f);
    lookAtHeadWeight_ = std::clamp(headWeight, 0.0f, 1.0f);
}

// All conditions must hold, and an empty list holds. Compile has already matched each mode to its
// parameter's kind, so the slot read here is the meaningful one.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.parameter)];
        const auto type = bound_->parameters[static_cast<size_t>(c.parameter)].type;
        const float v = type == AnimatorControllerParameterType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is cut to an integer, so 2.7 compares as 2.
                ok = p.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::TakeTransition(LayerState& L, const AnimatorController::Transition& t) {
    // Consumes every trigger the transition names, so one SetTrigger does not start a second
    // transition later. Triggers of transitions not taken stay set.
    for (const auto& c : t.conditions)
        if (bound_->parameters[static_cast<size_t>(c.parameter)].type ==
            AnimatorControllerParameterType::Trigger)
            params_[static_cast<size_t>(c.parameter)].b = false;
    // Without a duration the state switches at once; the same Step then advances it from 0 and
    // fires its events at 0.
    if (t.duration <= 0) {
        L.current = t.destination;
        L.time = 0;
        L.entered = true;
        L.next = -1;
        return;
    }
    L.next = t.destination;
    L.nextTime = 0;
    L.nextEntered = true;
    L.elapsed = 0;
    L.duration = t.duration;
}

// Calls f on each component implementing IAnimatorCallbacks, skipping behaviours that are disabled
// or about to be destroyed. An exception is logged and the next receiver still gets its call.
template <class F>
void Animator::ForEachReceiver(F&& f) {
    GameObject* go = gameObject();
    if (!go) return;
    const auto& components = go->components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* receiver = dynamic_cast<IAnimatorCallbacks*>(components[i].get());
        if (!receiver) continue;
        auto* behaviour = dynamic_cast<Behaviour*>(components[i].get());
        if (behaviour && (!behaviour->isActiveAndEnabled() || behaviour->IsDestroyRequested())) continue;
        try {
            f(*receiver);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        // The callback may have deactivated the object or asked for this animator's destruction;
        // the remaining receivers are then not called.
        if (!go->activeInHierarchy() || IsDestroyRequested()) return;
    }
}

// Fires the events in the window (from, to], or [from, to] with includeStart. Leaving out the
// start keeps an event on the border of two steps from firing twice. Backward playback fires
// nothing.
void Animator::FireEvents(int layer, int state, float from, float to, bool includeStart, float weight) {
    const AnimationClipDef& clip = StateDef(layer, state).clip;
    if (clip.events.empty() || to < from) return;
    const float len = clip.length;
    auto fireWindow = [&](float a, float b, bool inclusiveA) {
        for (const auto& e : clip.events) {
            const bool in = (inclusiveA ? e.time >= a : e.time > a) && e.time <= b;
            if (!in) continue;
            AnimationEvent ev{e.functionName, e.stringParameter,  e.floatParameter, e.intParameter,
                              e.time,         {clip.name, weight}};
            ForEachReceiver([&](IAnimatorCallbacks& r) { r.OnAnimationEvent(ev); });
        }
    };
    if (!clip.loop || len <= 0) {
        // Time runs on past the end of a clip that does not loop, so the window is cut at its
        // length. With length 1, a step from 0.9 to 1.2 covers (0.9, 1.0], and the next, starting
        // at 1.2, returns below.
        const float end = len > 0 ? std::min(to, len) : to;
        if (from > end || (from == end && !includeStart)) return;
        fireWindow(from, end, includeStart);
        return;
    }
    // Splits the window by loop cycle. With length 1, from 0.9 to 1.2 spans cycles 0 and 1, giving
    // the local windows (0.9, 1.0] and [0, 0.2].
    const long c0 = static_cast<long>(std::floor(from / len));
    long c1 = static_cast<long>(std::floor(to / len));
    if (c1 - c0 > 4) c1 = c0 + 4;  // a huge step fires each event at most a few times
    for (long c = c0; c <= c1; ++c) {
        const float base = static_cast<float>(c) * len;
        const float a = std::max(from, base) - base;
        const float b = std::min(to, base + len) - base;
        if (b < a) continue;
        // Only the first cycle can begin midway and follows includeStart; later ones begin at
        // local time 0, whose events belong to the new cycle.
        fireWindow(a, b, c == c0 ? includeStart : a > 0 ? false : true);
    }
}

void Animator::Step(float dt) {
    if (!controller() || bound_ != runtimeAnimatorController.Get()) {
        if (runtimeAnimatorController.Get() != bound_) Rebind();
        if (!controller()) return;
    }
    const float step = dt * speed;
    const auto& compiled = bound_->compiledLayers();
    float rootMotionWeight = 0;
    for (size_t li = 0; li < layers_.size() && li < compiled.size(); ++li) {
        LayerState& L = layers_[li];
        const auto& layer = compiled[li];
        const int layerIndex = static_cast<int>(li);
        // Transitions are considered only while no blend is running, so a started blend finishes
        // before another can begin.
        if (L.next < 0) {
            const float nt = NormalizedTime(layerIndex, L.current, L.time);
            auto pick = [&](const std::vector<AnimatorController::Transition>& list, bool anyState) {
                // The first transition in the list that qualifies wins, so its order is the
                // priority.
                for (const auto& t : list) {
                    // Otherwise an any-state transition would restart its own destination on each
                    // step while its conditions hold.
                    if (anyState && t.destination == L.current) continue;
                    if (t.hasExitTime && nt < t.exitTime) continue;
                    // With neither conditions nor an exit time there is nothing to wait for, and
                    // such a transition is never taken.
                    if (t.conditions.empty() && !t.hasExitTime) continue;
                    if (!ConditionsHold(t)) continue;
                    TakeTransition(L, t);
                    return true;
                }
                return false;
            };
            // Any-state transitions come before the current state's own; the second list is tried
            // only when the first took nothing.
            if (!pick(layer.anyState, true))
                pick(layer.states[static_cast<size_t>(L.current)].transitions, false);
        }
        const float before = L.time;
        L.time += step * StateDef(layerIndex, L.current).speed;
        // Blend progress as of the end of this step, as elapsed is only advanced below. With
        // duration 0.25, elapsed 0 and step 0.1 it is 0.4, so the old state weighs 0.6 and the new
        // one 0.4.
        const float t =
            L.next >= 0 ? (L.duration > 0 ? std::min((L.elapsed + step) / L.duration, 1.0f) : 1.0f) : 0.0f;
        const float currentWeight = L.next >= 0 ? 1 - t : 1;
        FireEvents(layerIndex, L.current, before, L.time, L.entered, currentWeight);
        L.entered = false;
        // Only the base layer drives root motion, each state adding its blend weight: moving from
        // a rootMotion state to one without it fades the motion out.
        if (li == 0 && StateDef(0, L.current).rootMotion) rootMotionWeight += currentWeight;
        if (L.next >= 0) {
            const float nb = L.nextTime;
            L.nextTime += step * StateDef(layerIndex, L.next).speed;
            L.elapsed += step;
            FireEvents(layerIndex, L.next, nb, L.nextTime, L.nextEntered, t);
            L.nextEntered = false;
            if (li == 0 && StateDef(0, L.next).rootMotion) rootMotionWeight += t;
            // The destination keeps the time it gained during the blend. Its entered flag is
            // already false, so its start events do not fire again.
            if (L.elapsed >= L.duration) {
                L.current = L.next;
                L.time = L.nextTime;
                L.next = -1;
            }
        }
        if (!controller()) return;  // an event handler unbound the controller
    }

    // Root motion along the object's forward.
    deltaPosition_ = Vector3::zero;
    const int rm = bound_->rootMotionParameterIndex();
    if (rm >= 0 && rootMotionWeight > 0 && step > 0) {
        const float speedValue = bound_->rootMotionSpeed.Evaluate(params_[static_cast<size_t>(rm)].f);
        const Vector3 forward = transform()->forward();
        // With a curve value of 2, weight 0.6 and step 0.1 the object moves 0.12 units. Velocity
        // divides by the unscaled dt, so playback speed shows in it.
        deltaPosition_ = forward * (speedValue * rootMotionWeight * step);
    }
    velocity_ = dt > 0 ? deltaPosition_ / dt : Vector3::zero;
    bool received = false;
    ForEachReceiver([&](IAnimatorCallbacks& r) {
        if (!r.ReceivesRootMotion()) return;
        // Set before the call, so a receiver that throws still counts as having taken over the
        // movement and the Translate below is skipped.
        received = true;
        r.OnAnimatorMove();
    });
    if (!received && applyRootMotion && deltaPosition_.sqrMagnitude() > 0)
        transform()->Translate(deltaPosition_);

    // The controller is checked on each pass because an IK callback may unbind it, which would
    // leave bound_ unusable here.
    for (size_t li = 0; li < layers_.size() && controller(); ++li) {
        if (!bound_->layers[li].ikPass) continue;
        lookAtWeight_ = lookAtBodyWeight_ = lookAtHeadWeight_ = 0;
        ForEachReceiver([&](IAnimatorCallbacks& r) { r.OnAnimatorIK(static_cast<int>(li)); });
    }
}

}  // namespace Engine

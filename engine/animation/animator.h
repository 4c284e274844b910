#pragma once
// Animator: plays an AnimatorController on its game object. Once per frame (the runtime's
// Animation stage) it takes the transitions whose conditions hold, advances its states, fires
// the clips' animation events, computes the root motion of the frame and runs the IK pass of
// each layer that has one; the behaviours of its object that implement IAnimatorCallbacks get
// these notices (see animator_listener.h). Parameters are addressed by name hash
// (StringToHash); an unknown hash is ignored by setters and reads as 0 or false.
//
// Disabling the animator (or its object) resets its parameters and states to the controller's
// defaults at the next enabling unless keepAnimatorStateOnDisable is set.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/avatar.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {

class AnimationStepper;

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const { return AnimatorStringToHash(tag) == tagHash; }
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;
    float duration = 0;
};

class Animator final : public Behaviour {
public:
    Animator();
    ~Animator() override;

    Ref<AnimatorController> runtimeAnimatorController;
    bool keepAnimatorStateOnDisable = false;
    bool applyRootMotion = true;
    // The skeleton description of the animated body (none: nodes are animated by path).
    Ref<Avatar> avatar;
    float speed = 1;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // Binds a controller (compiling it when needed) and starts from its defaults; null unbinds.
    void SetController(AnimatorController* controller);
    AnimatorController* controller() const;
    bool hasController() const { return controller() != nullptr; }

    int parameterCount() const;
    // Throws std::out_of_range for a bad index.
    const AnimatorControllerParameter& GetParameter(int index) const;

    float GetFloat(int id) const;
    void SetFloat(int id, float value);
    int GetInteger(int id) const;
    void SetInteger(int id, int value);
    bool GetBool(int id) const;
    void SetBool(int id, bool value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Throws std::out_of_range for a bad layer.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // zero when not in transition
    bool IsInTransition(int layer) const;
    // Puts layer `layer` into the state whose short name or full path hashes to `stateHash` at
    // `normalizedTime` (0: its start, 1: its end pose), ending any transition; events from there
    // on fire as the state runs. An unknown state or layer changes nothing.
    void Play(int stateHash, int layer, float normalizedTime);
    void Play(std::string_view stateName, int layer, float normalizedTime) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // Root motion of the last step (world units) and its velocity.
    Vector3 deltaPosition() const { return deltaPosition_; }
    Vector3 velocity() const { return velocity_; }

    // IK: set inside OnAnimatorIK; cleared before every IK pass.
    void SetLookAtPosition(Vector3 position) { lookAtPosition_ = position; }
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    Vector3 lookAtPosition() const { return lookAtPosition_; }
    float lookAtWeight() const { return lookAtWeight_; }
    float lookAtBodyWeight() const { return lookAtBodyWeight_; }
    float lookAtHeadWeight() const { return lookAtHeadWeight_; }

    // One step of dt seconds (the frame calls it; tests may too).
    void Step(float dt);
    // Back to the controller's defaults.
    void Rebind();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        float weight = 1;
        int current = 0;
        float time = 0;  // seconds in the current state
        int next = -1;
        float nextTime = 0;
        float elapsed = 0;
        float duration = 0;
        bool entered = true;  // the current state started this step: events at 0 fire
        bool nextEntered = true;
    };
    int Index(int id) const;
    const AnimatorState& StateDef(int layer, int state) const;
    float NormalizedTime(int layer, int state, float seconds) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void TakeTransition(LayerState& L, const AnimatorController::Transition& t);
    void FireEvents(int layer, int state, float from, float to, bool includeStart, float weight);
    template <class F>
    void ForEachReceiver(F&& f);

    AnimatorController* bound_ = nullptr;
    Ref<AnimatorController> boundRef_;
    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    Vector3 deltaPosition_, velocity_;
    Vector3 lookAtPosition_;
    float lookAtWeight_ = 0, lookAtBodyWeight_ = 0, lookAtHeadWeight_ = 0;
    bool resetOnEnable_ = false;
    std::weak_ptr<AnimationStepper> stepper_;
    size_t stepperSlot_ = 0;
    friend class AnimationStepper;
};

}  // namespace Engine

#pragma once
// AnimatorController: the asset an Animator plays: parameters (float, int, bool, trigger, looked
// up by the hash of their name), layers of states with tags and transitions, and the root-motion
// mapping: the value of the float parameter `rootMotionParameter` ("ForwardSpeed") taken through
// `rootMotionSpeed` gives the speed (units per second) along the character's forward at which
// states marked `rootMotion` carry it. Content kind "animatorcontroller" (".controller"), see
// docs/CHARACTERS.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/object.h"
#include "engine/math/animation_curve.h"

namespace Engine {

enum class AnimatorControllerParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode : int32_t {
    If = 1,
    IfNot = 2,
    Greater = 3,
    Less = 4,
    Equals = 6,
    NotEqual = 7
};

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string destination;
    float duration = 0.25f;  // seconds
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    float speed = 1;
    bool rootMotion = false;
    AnimationClipDef clip;
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    bool ikPass = false;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
};

class AnimatorController final : public Object {
public:
    AnimatorController() = default;
    explicit AnimatorController(std::string name) : Object(std::move(name)) {}

    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
    std::string rootMotionParameter = "ForwardSpeed";
    AnimationCurve rootMotionSpeed;

    // Resolves names into indices; throws std::invalid_argument naming what does not resolve
    // (duplicate parameter or state, unknown destination, condition parameter or default state,
    // a condition that does not fit its parameter's kind). Call after changing the definition.
    void Compile();
    bool compiled() const { return compiled_; }

    struct Condition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int destination;
        float duration;
        bool hasExitTime;
        float exitTime;
        std::vector<Condition> conditions;
    };
    struct State {
        int shortNameHash, fullPathHash, tagHash;
        std::vector<Transition> transitions;
    };
    struct Layer {
        int defaultState;
        std::vector<State> states;
        std::vector<Transition> anyState;
    };
    const std::vector<Layer>& compiledLayers() const { return compiledLayers_; }
    const std::vector<int>& parameterHashes() const { return parameterHashes_; }
    // Index of the parameter with that name hash, or -1.
    int ParameterIndex(int nameHash) const;
    int rootMotionParameterIndex() const { return rootMotionIndex_; }

private:
    std::vector<Layer> compiledLayers_;
    std::vector<int> parameterHashes_;
    int rootMotionIndex_ = -1;
    bool compiled_ = false;
};

// The animator's name hash: CRC-32 (IEEE) of the UTF-8 text, as a signed 32-bit integer.
int AnimatorStringToHash(std::string_view text);

}  // namespace Engine

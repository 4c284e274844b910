#pragma once
// The clip data of animator states and legacy animations: a length, a loop flag and the
// animation events it fires at its key times. Headless: clips carry no curves of bones.
#include <string>
#include <vector>

namespace Engine {

struct AnimationEventDef {
    float time = 0;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimationClipDef {
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    std::vector<AnimationEventDef> events;
};

// The clip that fired an event and its blend weight in its layer at that moment.
struct AnimatorClipInfo {
    std::string clipName;
    float weight = 0;
};

struct AnimationEvent {
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
    float time = 0;
    AnimatorClipInfo animatorClipInfo;
};

}  // namespace Engine

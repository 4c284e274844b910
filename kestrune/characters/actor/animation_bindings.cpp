/*
 * Publishes the animation classes to scripts through small lambdas that forward to the C++
 * methods. Plain data types are registered with their fields, while the two components get
 * properties and methods. Scripts turn a parameter name into a hash once and pass that number to
 * the getters and setters.
 */
#include "kestrune/characters/actor/animation_bindings.h"

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_types.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"

namespace Kestrune {

using namespace Engine;
using Engine::Script::Bind;

void RegisterAnimationScriptBindings(TypeRegistry& r) {
    RegisterAnimationTypes(r);
    // A script holding on the Animator's entry means the bindings exist, so a repeated call ends
    // here. The check reads that entry, hence the animation types are registered before it.
    if (r.Get<Animator>().script.holding != ScriptHolding::None) return;
    r.Register<AnimatorClipInfo>("Engine.AnimatorClipInfo")
        .Field("clipName", &AnimatorClipInfo::clipName)
        .Field("weight", &AnimatorClipInfo::weight);
    // The C++ type AnimationEvent goes by Engine.AnimatorEvent in scripts. AnimatorClipInfo is
    // registered above because it is the type of the last field.
    r.Register<AnimationEvent>("Engine.AnimatorEvent")
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("time", &AnimationEvent::time)
        .Field("animatorClipInfo", &AnimationEvent::animatorClipInfo);
    // Events are bound with the Value holding, unlike the two components below, which take Bind's
    // default.
    Bind<AnimationEvent>(r, ScriptHolding::Value);

    Bind<Animator>(r)
        .Static("StringToHash", [](const std::string& name) { return Animator::StringToHash(name); })
        .Property("hasController", [](const Animator& a) { return a.hasController(); })
        .Property("layerCount", [](const Animator& a) { return a.layerCount(); })
        .Property("parameterCount", [](const Animator& a) { return a.parameterCount(); })
        .Method("GetFloat", [](const Animator& a, int id) { return a.GetFloat(id); })
        .Method("SetFloat", [](Animator& a, int id, float v) { a.SetFloat(id, v); })
        .Method("GetInteger", [](const Animator& a, int id) { return a.GetInteger(id); })
        .Method("SetInteger", [](Animator& a, int id, int v) { a.SetInteger(id, v); })
        .Method("GetBool", [](const Animator& a, int id) { return a.GetBool(id); })
        .Method("SetBool", [](Animator& a, int id, bool v) { a.SetBool(id, v); })
        .Method("SetTrigger", [](Animator& a, int id) { a.SetTrigger(id); })
        .Method("ResetTrigger", [](Animator& a, int id) { a.ResetTrigger(id); })
        .Method("GetLayerWeight", [](const Animator& a, int layer) { return a.GetLayerWeight(layer); })
        .Method("SetLayerWeight", [](Animator& a, int layer, float w) { a.SetLayerWeight(layer, w); });

    // Clips are played by name here, not by hash, and the result of Play goes back to the script.
    Bind<Animation>(r)
        .Property("clipCount", [](const Animation& a) { return a.GetClipCount(); })
        .Method("Play", [](Animation& a, const std::string& name) { return a.Play(name); })
        .Method("Stop", [](Animation& a) { a.Stop(); });
}

}  // namespace Kestrune

/*
 * Describes the animation types to the type registry and turns controller documents into compiled
 * AnimatorController objects. A load has three steps around one std::any that holds the parsed
 * JSON: Read fills it, Dependencies lists the asset addresses in it and Build makes the object
 * from it. Build reads the fields through the entries that RegisterAnimationTypes makes, so that
 * function has to run before a document with "fields" is built. Build reports bad content as
 * ContentError, with the document's address and a path into it.
 */
#include "engine/animation/register_types.h"

#include <fstream>
#include <sstream>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/avatar.h"
#include "engine/animation/dynamic_bone.h"
#include "engine/content/animation_curve_codec.h"
#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/content/object_document.h"
#include "engine/content/scene_document.h"
#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"

namespace Engine {
namespace {

using nlohmann::json;

// Lets ReadFields turn an asset address into an object by asking the resolver. It keeps a
// reference, so it must not outlive the resolver; Build makes one on its stack for a single read.
class AssetContext final : public ReadContext {
public:
    explicit AssetContext(const AssetResolver& assets) : assets_(assets) {}
    Object* ResolveAsset(std::string_view address) override { return assets_.FindAsset(address); }

private:
    const AssetResolver& assets_;
};

// Holds no state, so one instance can serve many loads. The payload must be the one Read returned:
// any_cast throws std::bad_any_cast on another type.
class ControllerLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override {
        // Binary mode keeps the bytes as they are, with no line-end translation on Windows.
        std::ifstream in(source.path, std::ios::binary);
        if (!in) throw ContentError(source.address, "", "cannot open \"" + source.path.string() + "\"");
        std::stringstream text;
        text << in.rdbuf();
        return ParseDocument(text.str(), source.address, "animatorcontroller");
    }
    // Works on the parsed JSON alone, so the addresses are known without building a controller.
    // The cast to a const reference avoids copying the document.
    std::vector<std::string> Dependencies(const std::any& payload) const override {
        return CollectAssetAddresses(std::any_cast<const json&>(payload));
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source,
                                  const AssetResolver& assets) const override {
        const json& doc = std::any_cast<const json&>(payload);
        const std::string& document = source.address;
        // A misspelt member is an error instead of being skipped: "layer" beside "fields" fails at
        // the path "/layer".
        for (const auto& [key, value] : doc.items())
            if (key != "kind" && key != "name" && key != "fields")
                throw ContentError(document, "/" + key, "unknown member \"" + key + "\"");
        // The file stem is the name until the document gives one: "hero.controller" without a
        // "name" yields "hero".
        auto controller = std::make_unique<AnimatorController>(source.path.stem().string());
        // doc is const, and operator[] on a const json must not be given a missing key, so
        // contains() comes first here and for "fields".
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) throw ContentError(document, "/name", "expected a string");
            controller->SetName(doc["name"].get<std::string>());
        }
        if (doc.contains("fields")) {
            const TypeInfo* type = TypeRegistry::Instance().Of<AnimatorController>();
            if (!type) throw ContentError(document, "", "animator controllers are not registered");
            AssetContext ctx(assets);
            try {
                type->ReadFields(doc["fields"], controller.get(), ctx);
            } catch (const FieldError& e) {
                // The error's own path starts below "fields", so the prefix makes it start at the
                // document's root.
                throw ContentError(document, "/fields" + e.Path(), e.Message());
            }
        }
        // Runs even without "fields", and after they are read when present. A
        // std::invalid_argument becomes a ContentError, which names the document; other exception
        // types pass through.
        try {
            controller->Compile();
        } catch (const std::invalid_argument& e) {
            throw ContentError(document, "/fields", e.what());
        }
        return controller;
    }
};

}  // namespace

// The core types are asked for on every call; the test for Animator then ends a repeated call
// early. Registrations run from parts to wholes: conditions, transitions, states, layers, then the
// controller, with the components after it. Content files spell these strings, so renaming one
// breaks the documents that use it.
void RegisterAnimationTypes(TypeRegistry& r) {
    RegisterCoreTypes(r);
    if (r.Of<Animator>()) return;
    r.RegisterEnum<AnimatorControllerParameterType>("Engine.AnimatorControllerParameterType")
        .Value("Float", AnimatorControllerParameterType::Float)
        .Value("Int", AnimatorControllerParameterType::Int)
        .Value("Bool", AnimatorControllerParameterType::Bool)
        .Value("Trigger", AnimatorControllerParameterType::Trigger);
    r.RegisterEnum<AnimatorConditionMode>("Engine.AnimatorConditionMode")
        .Value("If", AnimatorConditionMode::If)
        .Value("IfNot", AnimatorConditionMode::IfNot)
        .Value("Greater", AnimatorConditionMode::Greater)
        .Value("Less", AnimatorConditionMode::Less)
        .Value("Equals", AnimatorConditionMode::Equals)
        .Value("NotEqual", AnimatorConditionMode::NotEqual);
    r.Register<AnimationEventDef>("Engine.AnimationEventDef")
        .Field("time", &AnimationEventDef::time)
        .Field("functionName", &AnimationEventDef::functionName)
        .Field("stringParameter", &AnimationEventDef::stringParameter)
        .Field("floatParameter", &AnimationEventDef::floatParameter)
        .Field("intParameter", &AnimationEventDef::intParameter);
    r.Register<AnimationClipDef>("Engine.AnimationClip")
        .Field("name", &AnimationClipDef::name)
        .Field("length", &AnimationClipDef::length)
        .Field("loop", &AnimationClipDef::loop)
        .Field("events", &AnimationClipDef::events);
    r.Register<AnimatorControllerParameter>("Engine.AnimatorControllerParameter")
        .Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
    r.Register<AnimatorCondition>("Engine.AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    r.Register<AnimatorStateTransition>("Engine.AnimatorStateTransition")
        .Field("destination", &AnimatorStateTransition::destination)
        .Field("duration", &AnimatorStateTransition::duration)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime)
        .Field("conditions", &AnimatorStateTransition::conditions);
    r.Register<AnimatorState>("Engine.AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("tag", &AnimatorState::tag)
        .Field("speed", &AnimatorState::speed)
        .Field("rootMotion", &AnimatorState::rootMotion)
        .Field("clip", &AnimatorState::clip)
        .Field("transitions", &AnimatorState::transitions);
    r.Register<AnimatorControllerLayer>("Engine.AnimatorControllerLayer")
        .Field("name", &AnimatorControllerLayer::name)
        .Field("defaultWeight", &AnimatorControllerLayer::defaultWeight)
        .Field("ikPass", &AnimatorControllerLayer::ikPass)
        .Field("defaultState", &AnimatorControllerLayer::defaultState)
        .Field("states", &AnimatorControllerLayer::states)
        .Field("anyStateTransitions", &AnimatorControllerLayer::anyStateTransitions);
    // Build looks this entry up with Of<AnimatorController>() and reads "fields" through it.
    r.Register<AnimatorController, Object>("Engine.AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers)
        .Field("rootMotionParameter", &AnimatorController::rootMotionParameter)
        .Field("rootMotionSpeed", &AnimatorController::rootMotionSpeed);
    r.Register<Animator, Behaviour>("Engine.Animator")
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Hidden()  // scripts never see controllers
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed);
    r.Register<Animation, Behaviour>("Engine.Animation")
        .Field("clips", &Animation::clips)
        .Hidden()
        .Field("playAutomatically", &Animation::playAutomatically);
    r.Register<Avatar, Object>("Engine.Avatar").Field("rootBoneName", &Avatar::rootBoneName);
    r.Register<DynamicBone, Behaviour>("Engine.DynamicBone")
        .Field("root", &DynamicBone::root)
        .Field("damping", &DynamicBone::damping)
        .Field("elasticity", &DynamicBone::elasticity)
        .Field("stiffness", &DynamicBone::stiffness)
        .Field("gravity", &DynamicBone::gravity);
}

// The kind is the same string that Read passes to ParseDocument, so the two have to change
// together. If the kind is already there, the loader registered first stays in place.
void RegisterAnimationLoaders(AssetLoaderRegistry& loaders) {
    if (loaders.Find("animatorcontroller")) return;
    loaders.Register("animatorcontroller", std::make_shared<ControllerLoader>(), {".controller"});
}

}  // namespace Engine

/*
 * Puts the character components into the type registry and gives scripts their view of
 * CharacterActor. The work is in two layers: the first registers the component types after the
 * engine, animation and navigation types, and the second calls the first and then attaches the
 * script names, operators and accessors. Script reads and writes go through the actor's accessors
 * where a setter exists, while a handful of plain data members are bound directly. A method name
 * in a string here is what a script calls, so renaming one changes the script interface even
 * though the C++ still builds.
 */
#include "kestrune/characters/actor/register_types.h"

#include <string>

#include "engine/animation/register_types.h"
#include "engine/core/core_types.h"
#include "engine/script/bind.h"
#include "engine/script/out.h"
#include "engine/script/script_math.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/actor/animator_listener_component.h"
#include "kestrune/characters/actor/character_actor.h"
#include "kestrune/characters/navigation_mover/register_types.h"

namespace Kestrune {

using Engine::Vector3;
using Engine::Entities::Entity;
using Engine::Script::Bind;
using Engine::Script::LuaFunction;
using Engine::Script::Out;

// Registers the component types without any script binding, so a caller that needs just the types
// can stop here.
void RegisterCharacterActorTypes(Engine::TypeRegistry& r) {
    // The three calls below come first because the registrations that follow name
    // Engine::Behaviour as base and expose a field holding a Transform reference.
    Engine::RegisterCoreTypes(r);
    Engine::RegisterAnimationTypes(r);
    Navigation::RegisterNavigationMoverTypes(r);
    // These three fields are registered with the type itself. The script layer below does not list
    // them again and adds the rest of the actor's members.
    r.Register<CharacterActor, Engine::Behaviour>("Kestrune.Character.CharacterActor")
        .Field("moveSpeed", &CharacterActor::moveSpeed)
        .Field("idleTimeout", &CharacterActor::idleTimeout)
        .Field("offsetCamera", &CharacterActor::offsetCamera);
    r.Register<AnimatorListener, Engine::Behaviour>("Kestrune.Character.AnimatorListener");
    r.Register<AnimationSync, Engine::Behaviour>("Kestrune.Character.AnimationSync");
}

// Runs the type registration itself, so a caller does not have to call RegisterCharacterActorTypes
// first.
void RegisterCharacterActorScriptBindings(Engine::TypeRegistry& r) {
    // The Of test skips the math registration when Vector3 is already known to this registry. It
    // has to be there before the actor's bindings, which pass Vector3 in and out.
    if (r.Of<Vector3>() == nullptr) Engine::Script::RegisterScriptMathTypes(r);
    RegisterCharacterActorTypes(r);

    // Entity is registered before the actor because the actor's actorEntity field hands one to
    // scripts.
    r.Register<Entity>("Engine.Entities.Entity");
    // The handle is held by value, so its equality is bound to Entity's own comparison rather than
    // to object identity.
    Bind<Entity>(r, Engine::ScriptHolding::Value)
        .Field("Index", &Entity::index)
        .Field("Version", &Entity::version)
        .Operator("__eq", [](const Entity& a, const Entity& b) { return a == b; })
        .Operator("__tostring", [](const Entity& e) {
            // An entity with index 5 and version 2 prints as "Entity(5:2)"; the version tells
            // apart two handles that share an index.
            return "Entity(" + std::to_string(e.index) + ":" + std::to_string(e.version) + ")";
        });

    using A = CharacterActor;
    // Equality compares addresses, so two nulls are equal, and the text form accepts a null actor.
    // Properties given one function have no setter here, such as position and inBattle.
    // MoveToNodeDoneHandler reads back as an empty function, whatever was assigned.
    // GetMoveTargetPosition fills an Out value and returns whether there was a target. The
    // listener lambdas pick the script overload, leaving the owner-based one to C++ callers.
    Bind<A>(r)
        .Operator("__eq", [](const A* a, const A* b) { return a == b; })
        .Operator("__tostring",
                  [](const A* a) { return (a ? a->gameObject()->name() + " " : std::string()) + "(CharacterActor)"; })
        .StaticProperty("defaultRotateSpeed", [] { return A::defaultRotateSpeed; })
        .StaticProperty("hashForwardSpeed", [] { return A::hashForwardSpeed(); })
        .StaticProperty("hashInputDetected", [] { return A::hashInputDetected(); })
        .Property("position", [](const A& a) { return a.position(); })
        .Property(
            "isPlayer", [](const A& a) { return a.isPlayer(); }, [](A& a, bool v) { a.SetIsPlayer(v); })
        .Property(
            "isIgnoreSlopeAngle", [](const A& a) { return a.isIgnoreSlopeAngle(); },
            [](A& a, bool v) { a.SetIsIgnoreSlopeAngle(v); })
        .Property("inBattle", [](const A& a) { return a.inBattle(); })
        .Property("attackClip", [](const A& a) { return a.attackClip(); })
        .Property(
            "boundingSphereIndex", [](const A& a) { return a.boundingSphereIndex(); },
            [](A& a, int v) { a.SetBoundingSphereIndex(v); })
        .Property(
            "MoveToNodeDoneHandler", [](const A&) { return std::function<void()>{}; },
            [](A& a, std::function<void()> handler) { a.SetMoveToNodeDoneHandler(std::move(handler)); })
        .Field("actorEntity", &A::actorEntity)
        .Field("AnimationEventHandler", &A::AnimationEventHandler)
        .Field("UpdateCullingVisibleHandler", &A::UpdateCullingVisibleHandler)
        .Field("UpdateCullingDistanceHandler", &A::UpdateCullingDistanceHandler)
        .Method("Clear", &A::Clear)
        .Method("InitEntity", &A::InitEntity)
        .Method("SetAnimator", &A::SetAnimator)
        .Method("SaveAnimatorParameters", &A::SaveAnimatorParameters)
        .Method("CorrectionAnimatorParameter", &A::CorrectionAnimatorParameter)
        .Method("SetAnimatorTrigger", &A::SetAnimatorTrigger)
        .Method("SetAnimatorBool", &A::SetAnimatorBool)
        .Method("SetBattle", &A::SetBattle)
        .Method("SetDizzy", &A::SetDizzy)
        .Method("SetSleep", &A::SetSleep)
        .Method("Hurt", &A::Hurt)
        .Method("SetDead", &A::SetDead)
        .Method("SetRide", &A::SetRide)
        .Method("SetAttackSpeed", &A::SetAttackSpeed)
        .Method("Burst", &A::Burst)
        .Method("PerformClip", &A::PerformClip)
        .Method("EmotionClip", &A::EmotionClip)
        .Method("EmotionStop", &A::EmotionStop)
        .Method("KnockBack", &A::KnockBack)
        .Method("KnockDown", &A::KnockDown)
        .Method("Attack", &A::Attack)
        .Method("SetHeadIKLookAt", &A::SetHeadIKLookAt)
        .Method("SetHeadIkLookPosition", &A::SetHeadIkLookPosition)
        .Method("OnAnimatorIK", &A::OnAnimatorIK)
        .Method("PositionMove", &A::PositionMove)
        .Method("DirectionMove", &A::DirectionMove)
        .Method("SetMoveSpeed", &A::SetMoveSpeed)
        .Method("StopMove", &A::StopMove)
        .Method("ParallelMove", &A::ParallelMove)
        .Method("MoveByEffect", &A::MoveByEffect)
        .Method("Teleport", &A::Teleport)
        .Method("SetRotation", &A::SetRotation)
        .Method("FaceTo", &A::FaceTo)
        .Method("StopRotate", &A::StopRotate)
        .Method("GetMoveTargetPosition",
                [](const A& a, Out<Vector3>& target) { return a.GetMoveTargetPosition(target.value); })
        .Method("SetMapActor", &A::SetMapActor)
        .Method("AddPositionListener", [](A& a, LuaFunction f) { a.AddPositionListener(std::move(f)); })
        .Method("AddRotationListener", [](A& a, LuaFunction f) { a.AddRotationListener(std::move(f)); })
        .Method("UpdateSlopeAngle", &A::UpdateSlopeAngle)
        .Method("UpdateCullingVisible", &A::UpdateCullingVisible)
        .Method("UpdateCullingDistance", &A::UpdateCullingDistance)
        .Method("OnAnimatorMoved", &A::OnAnimatorMoved);
}

}  // namespace Kestrune

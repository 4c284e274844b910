/*
 * Lets scripts run circle, rectangle and sector collision queries through CollisionManager. A
 * script call enters ScheduleFromScript, which checks the arguments, takes down the positions of
 * attacker and targets, and hands them to the chosen schedule method. Results come back through a
 * callback that copies them for the script. Scripts can also call Update on the manager.
 */
#include "kestrune/characters/collision/collision_bindings.h"

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/script/bind.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/collision/collision_manager.h"
#include "kestrune/characters/navigation_mover/navigation_mover.h"
#include "kestrune/core/bindings/binding_support.h"

namespace Kestrune::CollisionDetection {
namespace {

using Engine::Vector3;
using Engine::Script::ArgError;
using Engine::Script::LuaFunction;

// A character's position is the one its navigation mover keeps; other objects use their node's.
Vector3 CharacterPosition(const Engine::Component& character) {
    if (const auto* mover = character.gameObject()->GetComponent<Navigation::NavigationMover>())
        return mover->Position();
    return character.transform()->position();
}

// Directions are taken from the node, but the position goes through CharacterPosition, so a
// mover's position is used together with the node's facing. The argument number in the error
// counts from colliderInfos as 1, without the manager.
CollisionAttacker AttackerOf(const Engine::Component* attacker) {
    if (!attacker) throw ArgError("bad argument #3 (CharacterActor expected, got nil)");
    const Engine::Transform& node = *attacker->transform();
    return {node.forward(), node.right(), node.up(), CharacterPosition(*attacker)};
}

using Schedule = void (CollisionManager::*)(std::span<const ColliderInfo>, CollisionParam,
                                            const CollisionAttacker&, std::span<const Vector3>,
                                            CollisionCallback);

// colliderInfos, param, attacker, targets, callback(results, count).
template <Schedule schedule>
void ScheduleFromScript(CollisionManager& manager, const std::vector<ColliderInfo>& colliderInfos,
                        CollisionParam param, Engine::Component* attacker,
                        const std::vector<Engine::Component*>& targets, LuaFunction completeCallback) {
    const CollisionAttacker from = AttackerOf(attacker);
    // Infos and targets are matched by index, so each target needs an info. Two infos for three
    // targets is an error; three infos for two targets is accepted.
    if (colliderInfos.size() < targets.size())
        throw ArgError("bad argument #1 (" + std::to_string(colliderInfos.size()) + " collider infos for " +
                       std::to_string(targets.size()) + " targets)");
    // Tested before anything is scheduled, so a bad call fails in the script that made it and not
    // later, when results are delivered.
    if (!completeCallback.Valid()) throw ArgError("bad argument #5 (function expected, got nil)");
    std::vector<Vector3> positions;
    positions.reserve(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        // Script arrays count from 1, hence i + 1: a nil in the first place is reported as element
        // 1.
        if (!targets[i])
            throw ArgError("bad argument #4 (element " + std::to_string(i + 1) +
                           ": CharacterActor expected)");
        // Positions are copied now, so the query uses where the targets stood at the time of the
        // call, even if they move or go away afterwards.
        positions.push_back(CharacterPosition(*targets[i]));
    }
    (manager.*schedule)(
        colliderInfos, param, from, positions,
        [callback = std::move(completeCallback)](std::span<const CollisionResult> results, int count) {
            // The span is a view that does not own its results, so the script is given a vector of
            // its own. The count is passed on separately, as the manager reported it.
            callback.Call(std::vector<CollisionResult>(results.begin(), results.end()), count);
        });
}

}  // namespace

void RegisterCollisionScriptBindings(Engine::TypeRegistry& r) {
    // A false result means there is nothing left to bind, and the whole function is skipped,
    // records included.
    if (!Bindings::BeginBinding<CollisionManager, Engine::Behaviour>(
            r, "Kestrune.CollisionDetection.CollisionManager"))
        return;
    r.Register<ColliderInfo>("Kestrune.CollisionDetection.ColliderInfo")
        .Field("roleKind", &ColliderInfo::roleKind)
        .Field("roleID", &ColliderInfo::roleID)
        .Field("attackerHeight", &ColliderInfo::attackerHeight)
        .Field("colliderHeight", &ColliderInfo::colliderHeight)
        .Field("colliderRadius", &ColliderInfo::colliderRadius);
    r.Register<CollisionParam>("Kestrune.CollisionDetection.CollisionParam")
        .Field("param1", &CollisionParam::param1)
        .Field("param2", &CollisionParam::param2);
    r.Register<CollisionResult>("Kestrune.CollisionDetection.CollisionResult")
        .Field("roleKind", &CollisionResult::roleKind)
        .Field("roleID", &CollisionResult::roleID);

    using Engine::Script::Bind;
    // The records are held by value. Two of them can be constructed by scripts; CollisionResult
    // gets no constructor, since its values reach scripts through the callback.
    Bind<ColliderInfo>(r, Engine::ScriptHolding::Value).Ctor<uint8_t, int64_t, float, float, float>();
    Bind<CollisionParam>(r, Engine::ScriptHolding::Value).Ctor<float, float>();
    Bind<CollisionResult>(r, Engine::ScriptHolding::Value);
    // The schedule method is a template argument, so the three shapes share the same checks and
    // differ just in the member function called.
    Bind<CollisionManager>(r)
        .Method("ScheduleCircleJob", &ScheduleFromScript<&CollisionManager::ScheduleCircleJob>)
        .Method("ScheduleRectangleJob", &ScheduleFromScript<&CollisionManager::ScheduleRectangleJob>)
        .Method("ScheduleSectorJob", &ScheduleFromScript<&CollisionManager::ScheduleSectorJob>)
        .Method("Update", [](CollisionManager& m) { m.Update(); });
    Bindings::BindInstance<CollisionManager>(r);
}

}  // namespace Kestrune::CollisionDetection

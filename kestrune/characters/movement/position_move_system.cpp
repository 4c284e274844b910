/*
 * Starts, changes and stops moves on request, and eases the forward speed of moving characters
 * once per frame. The request methods only write tags and data, which OnUpdate and
 * PositionApplySystem then act on. InitPositionMoveComponent has to come first, because starting
 * any move is refused without PositionMoving. ForwardSpeed passes between the two systems through
 * IsDirty: set here after a step, cleared there once the animator has it.
 */
#include <cmath>

#include "kestrune/characters/movement/movement_systems.h"

namespace Kestrune::ECS {

using namespace Engine::Entities;
using Engine::Vector3;

// Easing is created ahead of applying in both pairs, so a new speed or yaw can reach the engine
// objects in the frame that computed it.
void CreateMovementSystems(World& world) {
    world.GetOrCreateSystem<PositionMoveSystem>();
    world.GetOrCreateSystem<PositionApplySystem>();
    world.GetOrCreateSystem<RotatingSystem>();
    world.GetOrCreateSystem<RotatingApplySystem>();
}

void PositionMoveSystem::OnCreate() {
    query_ = &entityManager().CreateQuery(QueryDesc()
                                              .Any<ECS::StartPositionMoving, ECS::StartInputMoving>()
                                              .None<ECS::StartForceMoving>()
                                              .All<PositionMoving, IsLastNode, InputMove, ForwardSpeed>());
}

void PositionMoveSystem::OnUpdate() {
    if (query_->IsEmpty()) return;
    const float dt = deltaTime();
    query_->ForEachParallel<PositionMoving, IsLastNode, InputMove, ForwardSpeed>(
        [dt](const PositionMoving& moving, const IsLastNode& last, const InputMove& input,
             ForwardSpeed& speed) {
            // The last step has not been used yet. Easing again would overwrite its Delta, and a
            // small new Delta could keep the change from reaching the animator.
            if (speed.IsDirty) return;
            const float length = moving.MoveDirection.magnitude();
            // Full speed applies until the last node is within one unit, then the speed shrinks
            // with the remaining length: at MoveSpeed 4 and length 0.5 the target is 2. A zero
            // direction on the last node gives 0, which lets the character come to rest.
            const float target = length > 1 || !last.Value ? moving.MoveSpeed : length * moving.MoveSpeed;
            const float rate = input.Value ? _groundAcceleration : _groundDeceleration;
            const float old = speed.Value;
            const float step = rate * dt;
            // Snaps to the target once it is within one step, so the speed never swings around it.
            // With dt 0.02 and input on, a step is 0.4, and going from 0 to 1 gives 0.4, 0.8, 1.
            const float next = std::fabs(target - old) <= step ? target : old + (target > old ? step : -step);
            speed.Delta = std::fabs(next - old);
            speed.Value = next;
            speed.IsDirty = true;
        },
        world().parallelPasses);
}

void PositionMoveSystem::InitPositionMoveComponent(Entity e, Engine::Animator* animator,
                                                   Navigation::NavigationMover* mover) {
    EntityManager& m = entityManager();
    m.AddComponent(e, PositionMoving{});
    m.AddComponent(e, ForwardSpeed{});
    m.AddComponent(e, InputMove{});
    m.AddComponent(e, InBattle{});
    m.AddComponent(e, IsLastNode{});
    m.AddComponent(e, RootMotionKey{});
    m.AddComponent(e, AnimatorComponent{animator});
    m.AddComponent(e, NavigationMoverComponent{mover});
}

// Makes all its checks, including the key conversion that may throw, before the first change, so a
// refused start leaves the entity as it was. Input moves are refused during a forced move, while a
// path move is accepted and waits for it to end.
bool PositionMoveSystem::Start(Entity e, std::string_view key, Vector3 direction, float speed, bool battle,
                               bool input) {
    EntityManager& m = entityManager();
    if (!m.HasComponent<PositionMoving>(e)) return false;
    if (input && m.HasComponent<ECS::StartForceMoving>(e)) return false;
    const RootMotionKey fixedKey{FixedString64(key)};  // refuses a key that does not fit
    // A stop still pending from this frame is finished now, so it cannot undo this move.
    if (m.HasComponent<ECS::StopMoveImmediately>(e)) PositionApplySystem::FinishPendingStop(m, e);
    if (input)
        m.AddComponent(e, ECS::StartInputMoving{});
    else
        m.AddComponent(e, ECS::StartPositionMoving{});
    m.SetComponentData(e, PositionMoving{direction, speed});
    m.SetComponentData(e, fixedKey);
    m.SetComponentData(e, InBattle{battle});
    return true;
}

void PositionMoveSystem::StartPositionMoving(Entity e, std::string_view key, Vector3 direction, float speed,
                                             bool battle) {
    Start(e, key, direction, speed, battle, false);
}

void PositionMoveSystem::StartInputMoving(Entity e, std::string_view key, Vector3 direction, float speed,
                                          bool battle) {
    // An input move has no path: it counts as on its last node, so a zero direction comes to rest.
    if (Start(e, key, direction, speed, battle, true)) entityManager().SetComponentData(e, IsLastNode{true});
}

// The velocity is per second and is scaled by the frame time later: length 3 for 0.5 seconds
// covers 1.5 units. Start tags stay, so an interrupted move can go on afterwards.
void PositionMoveSystem::StartForceMoving(Entity e, Vector3 velocity, float moveTime) {
    EntityManager& m = entityManager();
    if (!m.HasComponent<PositionMoving>(e)) return;
    m.AddComponent(e, ECS::StartForceMoving{velocity, moveTime, 0});
}

// Dropping the start tags takes effect at once, while the resets and the end-of-move report wait
// for the stop pass. Without a started move nothing happens, and a forced move is not ended by
// this.
void PositionMoveSystem::StopMoveImmediately(Entity e) {
    EntityManager& m = entityManager();
    if (!m.HasComponent<ECS::StartPositionMoving>(e) && !m.HasComponent<ECS::StartInputMoving>(e)) return;
    m.AddComponent(e, ECS::StopMoveImmediately{});
    m.RemoveComponent<ECS::StartPositionMoving>(e);
    m.RemoveComponent<ECS::StartInputMoving>(e);
}

// Adds no start tag, so it does not set a resting character moving. On a path move only the speed
// lasts, as the path pass rewrites the direction every frame.
void PositionMoveSystem::SetMoveSpeed(Entity e, Vector3 direction, float speed) {
    EntityManager& m = entityManager();
    if (!m.Exists(e)) return;
    m.AddComponent(e, PositionMoving{direction, speed});
}

}  // namespace Kestrune::ECS

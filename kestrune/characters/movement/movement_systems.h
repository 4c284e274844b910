#pragma once
// The four systems of the default entity world that move and turn characters every frame:
//   PositionMoveSystem   eases each moving character's forward speed toward its move speed (parallel)
//   PositionApplySystem  path pass, input pass (parallel), animator pass, forced-move pass, stop pass
//   RotatingSystem       steps each turning character's yaw toward its target (parallel)
//   RotatingApplySystem  icon pass, listener pass, transform pass, stop pass
// They never move a character along its path themselves: they set the animator's "ForwardSpeed"
// (through the root-motion curves) and "InputDetected", and the animator's root motion moves it
// through its NavigationMover. Forced moves are stepped here. Passes that touch engine objects run
// on the main thread; the systems' own structural changes and queued writes go through the
// end-of-simulation command buffer.
#include <string_view>

#include "engine/entities/world.h"
#include "engine/math/vector3.h"
#include "kestrune/characters/movement/movement_components.h"

namespace Kestrune::ECS {

using Engine::Entities::Entity;

// Creates the four systems in their update order (idempotent).
void CreateMovementSystems(Engine::Entities::World& world);

class PositionMoveSystem final : public Engine::Entities::SystemBase {
public:
    static constexpr float _groundAcceleration = 20;
    static constexpr float _groundDeceleration = 25;

    void OnCreate() override;
    void OnUpdate() override;

    void InitPositionMoveComponent(Entity entity, Engine::Animator* animator,
                                   Navigation::NavigationMover* mover);
    // Throws std::length_error for a key longer than 61 bytes.
    void StartPositionMoving(Entity entity, std::string_view rootMotionKey, Engine::Vector3 moveDirection,
                             float moveSpeed, bool inBattle);
    void StartInputMoving(Entity entity, std::string_view rootMotionKey, Engine::Vector3 moveDirection,
                          float moveSpeed, bool inBattle);
    void StartForceMoving(Entity entity, Engine::Vector3 velocity, float moveTime);
    void StopMoveImmediately(Entity entity);
    void SetMoveSpeed(Entity entity, Engine::Vector3 moveDirection, float moveSpeed);

private:
    bool Start(Entity entity, std::string_view rootMotionKey, Engine::Vector3 moveDirection, float moveSpeed,
               bool inBattle, bool input);
    Engine::Entities::EntityQuery* query_ = nullptr;
};

class PositionApplySystem final : public Engine::Entities::SystemBase {
public:
    static constexpr float _decelerationThreshold = 0.2f;
    static constexpr float kPathTurnSpeed = 1200;

    void OnCreate() override;
    void OnUpdate() override;

    // Carries out a pending immediate stop at once, without emptying the mover's path (a move
    // started after the stop in the same frame keeps its new path).
    static void FinishPendingStop(Engine::Entities::EntityManager& manager, Entity entity);

private:
    Engine::Entities::EntityQuery *path_ = nullptr, *input_ = nullptr, *animator_ = nullptr,
                                  *forced_ = nullptr, *stop_ = nullptr;
};

class RotatingSystem final : public Engine::Entities::SystemBase {
public:
    void OnCreate() override;
    void OnUpdate() override;

    void InitRotationComponent(Entity entity, Engine::Transform* transform);
    void StartRotating(Entity entity, float target, float speed, RotDirDefine dir);
    void StartRotatingECB(Entity entity, float target, float speed);

private:
    Engine::Entities::EntityQuery* query_ = nullptr;
};

class RotatingApplySystem final : public Engine::Entities::SystemBase {
public:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Entities::EntityQuery *icon_ = nullptr, *listeners_ = nullptr, *transform_ = nullptr,
                                  *stop_ = nullptr;
};

}  // namespace Kestrune::ECS

#pragma once
// The components of a character's movement entity. Value components are plain data that the
// parallel passes read; the four managed ones hold engine objects and callbacks and are used on
// the main thread only. Yaw angles are degrees about the vertical axis, 0 facing +z, 90 +x.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/entities/fixed_string.h"
#include "engine/math/vector3.h"
#include "engine/script/lua_ref.h"
#include "kestrune/characters/minimap/map_icon_info.h"
#include "kestrune/characters/navigation_mover/navigation_mover.h"

namespace Kestrune::ECS {

enum class RotDirDefine : int32_t { MinDegree = 0, Left = 1, Right = 2 };

// A yaw listener: a script function (compared by raw equality) or a native callback (compared
// by its owner key).
struct RotationListener {
    Engine::Script::LuaFunction script;
    const void* owner = nullptr;
    std::function<void(float)> call;
    bool SameAs(const RotationListener& o) const {
        return script.Valid() || o.script.Valid() ? script == o.script : owner == o.owner;
    }
};
// Shared entries: a listener pass holds its entry while calling it, even if the set grows.
using RotationListenerSet = std::vector<std::shared_ptr<const RotationListener>>;

struct AnimatorComponent {
    Engine::Ref<Engine::Animator> Value;
    bool operator==(const AnimatorComponent& o) const { return Value == o.Value; }
};
struct NavigationMoverComponent {
    Engine::Ref<Navigation::NavigationMover> Value;
    bool operator==(const NavigationMoverComponent& o) const { return Value == o.Value; }
};
struct TransformComponent {
    Engine::Ref<Engine::Transform> Value;
    bool operator==(const TransformComponent& o) const { return Value == o.Value; }
};
struct RotationListenerComponent {
    std::shared_ptr<RotationListenerSet> Value;
    bool operator==(const RotationListenerComponent& o) const { return Value == o.Value; }
};

struct ForwardSpeed {
    float Value = 0;
    float Delta = 0;
    bool IsDirty = false;
};
struct PositionMoving {
    Engine::Vector3 MoveDirection;
    float MoveSpeed = 0;
};
struct RootMotionKey {
    Engine::Entities::FixedString64 Value;
};
struct InputMove {
    bool Value = false;
    bool LastValue = false;
};
struct InBattle {
    bool Value = false;
};
struct IsLastNode {
    bool Value = false;
};
struct StartForceMoving {
    Engine::Vector3 ForceMoveDirection;
    float MoveTime = 0;
    float HasMovedTime = 0;
};
struct StartPositionMoving {};
struct StartInputMoving {};
struct StopMoveImmediately {};

struct NowRotation {
    float Value = 0;
};
struct TargetRotation {
    float Value = 0;
};
struct DeltaRotation {
    float Value = 0;
};
struct RotationSpeed {
    float Value = 0;
};
struct RotationDirection {
    RotDirDefine Value = RotDirDefine::MinDegree;
};
struct StartRotating {};
struct StopRotateImmediately {};

}  // namespace Kestrune::ECS

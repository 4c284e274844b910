#pragma once
// MoveController: a self-contained character controller steering with a NavMeshAgent instead of
// the movement entity: stick and point-to-point moves, a forward speed eased into the animator's
// "ForwardSpeed", smooth turning toward the movement, idle variations after a random timeout,
// and the animator's root motion applied along the agent's steering direction. MoveListener, on
// the animator's object, forwards the root motion. Scene components only; scripts do not see them.
//
// Stick directions turn by the horizontal axis of `offsetCamera`, a free-look camera rig. The
// appearance model made at creation names the animator (OnBodyChanged). The hit flash ends at
// `flashTime`: "_Flash" goes to 0 through each renderer's own property block (`renderer` and the
// model's renderers), so other characters sharing the material keep theirs.
#include <memory>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_listener.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "kestrune/characters/appearance/character_model.h"
#include "kestrune/characters/move_controller/free_look_camera_rig.h"
#include "kestrune/characters/navigation_agent/nav_mesh_agent.h"

namespace Kestrune {

class MoveController final : public Engine::Behaviour {
public:
    static constexpr float groundAcceleration = 20;
    static constexpr float groundDeceleration = 25;

    Engine::Vector3 position() const { return _position; }
    void SetPosition(Engine::Vector3 v);
    float rotation() const { return _rotation; }
    void SetRotation(float yaw);
    bool isMoving() const { return _isMoving; }
    void SetIsMoving(bool v) { _isMoving = v; }

    void FaceTo(Engine::Vector3 forward);
    void StopMove();
    void DirectionMove(Engine::Vector2 direction);
    void PositionMove(Engine::Vector3 target);
    void Teleport(Engine::Vector3 target);
    void OnLoadAnimator(Engine::Animator* animator);
    void OnBodyChanged();
    void SetAnimatorTrigger(int id);
    void SetAnimatorBool(int id, bool value);
    void OnAnimatorMoved(Engine::Vector3 delta);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    float targetRotation = 0;
    Engine::Vector2 inputDirection;
    Engine::Vector3 moveDirection;
    bool inputMove = false;
    Engine::Vector3 forceMoveDirection;
    float forceMoveEndTime = 0;
    float forwardSpeed = 0;
    float maxForwardSpeed = 10;
    Engine::Ref<FreeLookCameraRig> offsetCamera;
    float idleTimeout = 10;
    float idleTimer = 0;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Navigation::NavMeshAgent> navMeshAgent;
    Engine::Ref<Engine::Renderer> renderer;
    float flashTime = 0;
    std::shared_ptr<Character::CharacterModel> model;

private:
    bool AgentRunning() const;
    void EndFlash();
    Engine::MaterialPropertyBlock _flashBlock;  // scratch, reused
    std::vector<Engine::Renderer*> _flashRenderers;
    Engine::Vector3 _position;
    float _rotation = 0;
    bool _isMoving = false;
};

class MoveListener final : public Engine::Behaviour, public Engine::IAnimatorCallbacks {
public:
    void Awake() override { _animator = GetComponent<Engine::Animator>(); }
    void OnAnimatorMove() override;
    Engine::Ref<MoveController> controller;

private:
    Engine::Ref<Engine::Animator> _animator;
};

}  // namespace Kestrune

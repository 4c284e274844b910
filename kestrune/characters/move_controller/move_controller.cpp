/*
 * Drives a character in fixed steps: FixedUpdate picks a direction from a forced move, the stick
 * or the agent's path, in that order, then eases the speed, turns the body and times the idle
 * variations. For stick and path moves it only feeds the animator; the actual steps arrive as root
 * motion through MoveListener and OnAnimatorMoved, while a forced move calls OnAnimatorMoved
 * itself. Awake finds or adds the agent and requests the model, and Start switches the agent on.
 * _position and _rotation are the controller's own record of the pose and are written together
 * with the transform.
 */
#include "kestrune/characters/move_controller/move_controller.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/shader_property.h"
#include "kestrune/characters/appearance/kes_character.h"
#include "kestrune/core/algorithm/kes_math.h"

namespace Kestrune {

using Engine::Quaternion;
using Engine::Vector3;

namespace {
std::mt19937& Rng() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return rng;
}
// Both ends are included, so RandomInt(10, 19) can return 10 as well as 19.
int RandomInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(Rng());
}
const int kForwardSpeed = Engine::Animator::StringToHash("ForwardSpeed");
const int kInputDetected = Engine::Animator::StringToHash("InputDetected");
const int kRandomIdle = Engine::Animator::StringToHash("RandomIdle");
const int kTimeoutToIdle = Engine::Animator::StringToHash("TimeoutToIdle");
const int kFlash = Engine::ShaderProperty::PropertyToID("_Flash");
}  // namespace

void MoveController::Awake() {
    Navigation::NavMeshAgent* agent = GetComponent<Navigation::NavMeshAgent>();
    if (!agent) agent = gameObject()->AddComponent<Navigation::NavMeshAgent>();
    navMeshAgent = agent;
    agent->SetEnabled(false);
    // The handler holds a weak handle: a body change after this controller is gone does nothing.
    model =
        Character::KesCharacter::GetCharacterModel(transform(), [self = Engine::Ref<MoveController>(this)] {
            if (MoveController* c = self.Get()) c->OnBodyChanged();
        });
}

void MoveController::OnDestroy() {
    // The service forgets a disposed model at its next update.
    if (model) model->Dispose();
    model.reset();
}

void MoveController::Start() {
    idleTimeout = static_cast<float>(RandomInt(10, 19));
    _position = transform()->position();
    if (Navigation::NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->SetEnabled(true);
        // With speed 0 and stopped, the agent supplies steering targets while the steps come from
        // OnAnimatorMoved.
        agent->speed = 0;
        agent->isStopped = true;
    }
}

bool MoveController::AgentRunning() const {
    const Navigation::NavMeshAgent* agent = navMeshAgent.Get();
    return agent && agent->enabled() && !agent->isStopped;
}

void MoveController::SetPosition(Vector3 v) {
    transform()->SetPosition(v);
    Navigation::NavMeshAgent* agent = navMeshAgent.Get();
    // The agent has the last word on the position: what it reports after the first write is stored
    // and written back, so _position and the transform agree. Without an agent, v stands.
    _position = agent ? agent->nextPosition() : v;
    transform()->SetPosition(_position);
}

void MoveController::SetRotation(float yaw) {
    // targetRotation is left alone, so FixedUpdate turns back toward it unless the caller sets it
    // too.
    _rotation = yaw;
    transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
}

void MoveController::FaceTo(Vector3 f) {
    targetRotation = KesMath::DirectionToRotation(f.x, f.z);
}

// Ends stick and path movement but leaves forwardSpeed, which FixedUpdate eases down, and a
// running forced move.
void MoveController::StopMove() {
    inputDirection = Engine::Vector2(0, 0);
    if (Navigation::NavMeshAgent* agent = navMeshAgent.Get()) agent->isStopped = true;
}

void MoveController::DirectionMove(Engine::Vector2 d) {
    StopMove();
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Only the direction is kept, not how far the stick is pushed: (3, 4) becomes (0.6, 0.8). A
    // near-zero input simply stops.
    inputDirection = length <= 0.00001f ? Engine::Vector2(0, 0) : Engine::Vector2(d.x / length, d.y / length);
}

void MoveController::PositionMove(Vector3 target) {
    // The stick has to be cleared first, because FixedUpdate prefers it over the agent's path.
    StopMove();
    if (Navigation::NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->SetDestination(target);
        agent->isStopped = false;
    }
}

void MoveController::Teleport(Vector3 target) {
    StopMove();
    // If the warp fails the character stays where it was, but its movement has already been
    // stopped.
    if (Navigation::NavMeshAgent* agent = navMeshAgent.Get(); agent && agent->Warp(target))
        SetPosition(transform()->position());
}

void MoveController::OnLoadAnimator(Engine::Animator* a) {
    animator = a;
    if (!a) return;
    // An existing listener is reused, so loading the same animator again does not forward its root
    // motion twice.
    MoveListener* listener = a->GetComponent<MoveListener>();
    if (!listener) listener = a->gameObject()->AddComponent<MoveListener>();
    listener->controller = this;
}

void MoveController::OnBodyChanged() {
    // Without a model the reference is cleared, and the animator steps elsewhere are skipped.
    animator = model ? model->Animator() : nullptr;
}

void MoveController::EndFlash() {
    _flashRenderers.clear();
    if (Engine::Renderer* own = renderer.Get()) _flashRenderers.push_back(own);
    // The controller's own renderer may also belong to the model, so each one is listed once.
    if (model)
        for (Engine::SkinnedMeshRenderer* r : model->Renderers())
            if (r && std::find(_flashRenderers.begin(), _flashRenderers.end(), r) == _flashRenderers.end())
                _flashRenderers.push_back(r);
    for (Engine::Renderer* r : _flashRenderers) {
        _flashBlock.Clear();
        // The current block is read before the write, so the renderer's other overrides survive
        // when it is set again.
        r->GetPropertyBlock(_flashBlock);
        _flashBlock.SetFloat(kFlash, 0);
        r->SetPropertyBlock(_flashBlock);
    }
    _flashRenderers.clear();
}

void MoveController::SetAnimatorTrigger(int id) {
    if (Engine::Animator* a = animator.Get()) a->SetTrigger(id);
}

void MoveController::SetAnimatorBool(int id, bool value) {
    if (Engine::Animator* a = animator.Get()) a->SetBool(id, value);
}

void MoveController::FixedUpdate() {
    const float dt = static_cast<float>(Engine::Time::fixedDeltaTime());
    const float now = static_cast<float>(Engine::Time::time());
    Navigation::NavMeshAgent* agent = navMeshAgent.Get();
    Engine::Animator* a = animator.Get();
    const bool controlled = a && a->hasController();

    // A flashTime of 0 means no flash is pending; resetting it makes EndFlash run once per flash.
    if (flashTime != 0 && now > flashTime) {
        flashTime = 0;
        EndFlash();
    }
    moveDirection = Vector3::zero;
    inputMove = false;
    const bool forced = !(forceMoveDirection == Vector3::zero);
    if (!forced) {
        if (inputDirection.x != 0 || inputDirection.y != 0) {
            moveDirection = Vector3(inputDirection.x, 0, inputDirection.y);
            // Stick up, (0, 1), becomes (0, 0, 1) and, with the camera at 90 degrees, points along
            // +x.
            if (const FreeLookCameraRig* camera = offsetCamera.Get())
                moveDirection = Quaternion::Euler(0, camera->horizontalAxisValue, 0) * moveDirection;
            // Keeps a destination one unit ahead, so OnAnimatorMoved has a steering target
            // although the agent is stopped.
            if (agent) agent->SetDestination(_position + moveDirection);
            inputMove = moveDirection.sqrMagnitude() > 0.001f;
        } else if (AgentRunning()) {
            const Vector3 steering = agent->steeringTarget();
            moveDirection = steering - _position;
            const Vector3 toDestination = agent->destination() - steering;
            // Before the last corner the direction has length 1, which asks for full speed. On the
            // last leg the remaining distance is kept, so at 0.4 units the target speed is 0.4 *
            // 10 = 4 and the character slows as it arrives.
            if (toDestination.sqrMagnitude() > 1e-10f) moveDirection = moveDirection.normalized();
            inputMove = moveDirection.sqrMagnitude() > 0.001f;
        }
    } else {
        // inputMove stays false here, so a forced move neither turns the body nor reports input to
        // the animator.
        moveDirection = Vector3(forceMoveDirection.x, 0, forceMoveDirection.z);
    }
    if (controlled) a->SetBool(kInputDetected, inputMove);
    if (inputMove) {
        targetRotation = KesMath::NearestRotation(
            _rotation, KesMath::DirectionToRotation(moveDirection.x, moveDirection.z));
    } else if (AgentRunning() && (_position - agent->destination()).sqrMagnitude() <= 0.001f) {
        agent->isStopped = true;
    }
    if (!forced) {
        const float length = moveDirection.magnitude();
        const float target = length > 1 ? maxForwardSpeed : length * maxForwardSpeed;
        // With a step of 0.02 s the speed gains at most 0.4 and loses at most 0.5, so 0 to 10
        // takes 25 steps and the way back 20. A smaller difference is closed at once, which
        // prevents swinging around the target.
        const float rate = (inputMove ? groundAcceleration : groundDeceleration) * dt;
        forwardSpeed = std::fabs(target - forwardSpeed) <= rate
                           ? target
                           : forwardSpeed + (target > forwardSpeed ? rate : -rate);
        if (controlled) a->SetFloat(kForwardSpeed, forwardSpeed);
        _isMoving = inputMove || forwardSpeed > 1;
    } else if (now > forceMoveEndTime) {
        forceMoveDirection = Vector3::zero;
        forceMoveEndTime = 0;
        // Clears the stick and path from before the forced move, so neither resumes when it ends.
        StopMove();
    } else {
        // The forced direction is a velocity: 5 units per second at 0.02 s is a step of 0.1. The
        // destination must be set first because OnAnimatorMoved walks toward the agent's steering
        // target.
        if (agent) agent->SetDestination(_position + moveDirection * dt);
        OnAnimatorMoved(moveDirection * dt);
    }
    if (_rotation != targetRotation) {
        const float d = targetRotation - _rotation;
        // Each step covers a fifth of the remaining angle: from 0 to 90 it goes to 18, then 32.4.
        // Within one degree it snaps, since the fraction alone would only creep closer.
        SetRotation(d > -1 && d < 1 ? targetRotation : _rotation + 0.2f * d);
    }
    if (controlled && idleTimeout != 0) {
        if (inputMove) {
            idleTimer = 0;
            // Drops an idle trigger not yet consumed, so it cannot fire after the character has
            // started to move.
            a->ResetTrigger(kTimeoutToIdle);
        } else {
            idleTimer += dt;
            if (idleTimer >= idleTimeout) {
                idleTimer = 0;
                idleTimeout = static_cast<float>(RandomInt(10, 19));
                a->SetInteger(kRandomIdle, RandomInt(0, 1));
                a->SetTrigger(kTimeoutToIdle);
            }
        }
    }
}

void MoveController::OnAnimatorMoved(Vector3 delta) {
    // Purely vertical motion is ignored.
    if (delta.x == 0 && delta.z == 0) return;
    Navigation::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent) return;
    const Vector3 steering = agent->steeringTarget();
    const Vector3 toS = steering - _position;
    const float a = toS.sqrMagnitude();
    // Standing on the steering target gives no direction, so the destination is pushed ahead. The
    // steering value read above is still the old one, so this call stays put and a later one moves
    // on.
    if (!(delta == Vector3::zero) && a == 0) agent->SetDestination(_position + delta);
    // A step longer than the way left would overshoot the corner, so it ends there and the rest is
    // dropped.
    if (a < delta.sqrMagnitude()) {
        SetPosition(steering);
        return;
    }
    const float length = toS.magnitude();
    const Vector3 u = length <= 0.00001f ? Vector3::zero : toS / length;
    // The agent decides where and the animation how far: with a delta of (0, 0, 0.1) and a target
    // 2 units along z, the character advances 0.1 along z. When the two directions differ,
    // Projection supplies the length instead.
    if (KesMath::Parallel(delta.x, delta.z, toS.x, toS.z))
        SetPosition(_position + u * delta.magnitude());
    else
        SetPosition(_position + u * KesMath::Projection(delta.x, delta.z, toS.x, toS.z));
}

void MoveListener::OnAnimatorMove() {
    MoveController* c = controller.Get();
    Engine::Animator* a = _animator.Get();
    // If either the controller or the animator is gone, the motion is dropped.
    if (c && a) c->OnAnimatorMoved(a->deltaPosition());
}

}  // namespace Kestrune

/*
 * Ties a character's animator, navigation mover and movement entity together. Awake gets the mover
 * and the movement systems and then calls Clear, which resets the actor and builds its entity;
 * SetAnimator attaches a model afterwards. Move and turn calls stop or feed the mover and hand
 * speed, direction and yaw to the entity's systems. Position changes return through
 * OnPositionChanged, which updates slope tilt, culling, map icon and listeners, while root motion
 * enters through OnAnimatorMoved. World, mover and animator are looked up at each use, since any
 * of them may be absent.
 */
#include "kestrune/characters/actor/character_actor.h"

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision/physics.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "kestrune/characters/actor/animator_listener_component.h"
#include "kestrune/characters/culling/kes_culling.h"
#include "kestrune/characters/minimap/map_manager.h"
#include "kestrune/characters/movement/animator_hashes.h"
#include "kestrune/characters/root_motion/kes_root_motion.h"
#include "kestrune/core/algorithm/kes_math.h"
#include "kestrune/core/log/log_manager.h"

namespace Kestrune {

using Engine::Quaternion;
using Engine::Vector3;
using Engine::Entities::EntityManager;
using Engine::Entities::FixedString64;
using Log::ELogLevel;
using Log::LogManager;
namespace E = ECS;

namespace {

const CharacterAnimatorHashes& H() {
    return CharacterAnimatorHashes::Get();
}
// Marks that there is no earlier look point. Zero could not serve, because the origin is a valid
// point to look at.
const Vector3 kUnsetLook = Vector3::negativeInfinity;
bool IsUnset(Vector3 v) {
    return std::isinf(v.x) && v.x < 0 && std::isinf(v.y) && v.y < 0 && std::isinf(v.z) && v.z < 0;
}
// Both bounds are inclusive, so the result is a whole number from 10 to 19. The generator is
// seeded once per thread.
int RandomIdleTimeout() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(10, 19)(rng);
}

}  // namespace

int CharacterActor::hashForwardSpeed() {
    return H().ForwardSpeed;
}
int CharacterActor::hashInputDetected() {
    return H().InputDetected;
}

CharacterActor::CharacterActor() : _lastLookPosition(kUnsetLook) {}
CharacterActor::~CharacterActor() = default;

// Null once the world is gone. The lock is released on return, so the pointer does not keep the
// world alive: fetch it again for each operation instead of storing it.
EntityManager* CharacterActor::entityManager() const {
    auto world = _world.lock();
    return world ? &world->entityManager() : nullptr;
}
E::PositionMoveSystem* CharacterActor::positionMoveSystem() const {
    auto world = _world.lock();
    return world ? world->GetExistingSystem<E::PositionMoveSystem>() : nullptr;
}
E::RotatingSystem* CharacterActor::rotatingSystem() const {
    auto world = _world.lock();
    return world ? world->GetExistingSystem<E::RotatingSystem>() : nullptr;
}

// The order matters. Clear ends in InitEntity, which hands the mover to the new entity and gives
// up when the movement systems do not exist, so both have to be in place before it.
void CharacterActor::Awake() {
    _slopeMask = Engine::LayerMask::GetMask({"SceneWalkable"});
    Navigation::NavigationMover* m = GetComponent<Navigation::NavigationMover>();
    if (!m) m = gameObject()->AddComponent<Navigation::NavigationMover>();
    _mover = m;
    m->isPlayer = _isPlayer;
    // The callback holds a Ref, not a bare this, so a position change arriving after the actor is
    // gone finds null and does nothing.
    m->OnPositionChangeHandler = [self = Engine::Ref<CharacterActor>(this)](Vector3 p) {
        if (CharacterActor* a = self.Get()) a->OnPositionChanged(p);
    };
    _world = Engine::Entities::World::DefaultWorldHandle();
    if (auto world = _world.lock()) E::CreateMovementSystems(*world);
    Clear();
}

void CharacterActor::Start() {
    idleTimeout = static_cast<float>(RandomIdleTimeout());
}

void CharacterActor::OnDestroy() {
    // The movement entity holds this actor's animator, mover and transform: it goes with it.
    if (EntityManager* m = entityManager()) m->DestroyEntity(actorEntity);
    actorEntity = Engine::Entities::Entity::Null();
    if (_boundingSphereIndex >= 0)
        if (Culling::KesCulling* culling = Culling::KesCulling::Current())
            culling->UnregisterCulling(_boundingSphereIndex);
    // Reset even when no culling instance is current, so the old index is not used again.
    _boundingSphereIndex = -1;
}

// The mover is the source of the position, not the transform. Without a mover the result is zero,
// which looks the same as standing at the origin.
Vector3 CharacterActor::position() const {
    const Navigation::NavigationMover* m = _mover.Get();
    return m ? m->Position() : Vector3::zero;
}

// The actor keeps its own copy so that the flag can be set before Awake, which passes it to the
// mover.
void CharacterActor::SetIsPlayer(bool value) {
    _isPlayer = value;
    if (Navigation::NavigationMover* m = _mover.Get()) m->isPlayer = value;
}

// The slope tilt sits on the animator's transform, so ignoring slopes has to level the model here:
// UpdateSlopeAngle returns early from then on. Switching the tilt back on shows at the next
// position change.
void CharacterActor::SetIsIgnoreSlopeAngle(bool value) {
    _isIgnoreSlopeAngle = value;
    if (value)
        if (Engine::Animator* a = _animator.Get()) a->transform()->SetLocalRotation(Quaternion::identity);
}

// Replaces the earlier handler. Without a mover the new one is dropped, and Clear removes it.
void CharacterActor::SetMoveToNodeDoneHandler(std::function<void()> handler) {
    if (Navigation::NavigationMover* m = _mover.Get()) m->OnMoveToNodeDone = std::move(handler);
}

void CharacterActor::UpdateCullingVisible(bool isVisible) {
    if (UpdateCullingVisibleHandler) UpdateCullingVisibleHandler(isVisible);
}

void CharacterActor::UpdateCullingDistance(int distance) {
    if (UpdateCullingDistanceHandler) UpdateCullingDistanceHandler(distance);
}

void CharacterActor::Clear() {
    _savedParameters.clear();
    _inBattle = false;
    // Has to come before the animator is let go, since it levels the model through _animator;
    // afterwards the old model would keep its tilt.
    SetIsIgnoreSlopeAngle(true);
    _animator = nullptr;
    // The entity is replaced, not reset, so its yaw, movement, map icon and rotation listeners go
    // with it. The new one is built with no animator, because _animator is already null;
    // SetAnimator adds it later.
    if (EntityManager* m = entityManager()) {
        m->DestroyEntity(actorEntity);
        InitEntity();
    }
    // A reused actor starts without the previous life's slot, path, handlers and target.
    if (_boundingSphereIndex >= 0)
        if (Culling::KesCulling* culling = Culling::KesCulling::Current())
            culling->UnregisterCulling(_boundingSphereIndex);
    _boundingSphereIndex = -1;
    UpdateCullingVisibleHandler = nullptr;
    UpdateCullingDistanceHandler = nullptr;
    if (Navigation::NavigationMover* mv = _mover.Get()) {
        mv->Stop();
        mv->isMoveToNodeDone = false;
        mv->OnMoveToNodeDone = nullptr;
    }
    _lookAt = nullptr;
    _enableHeadIkPosition = false;
    _lookPosition = Vector3::zero;
    _lastLookPosition = kUnsetLook;
    _lookAtLerp = 1;
    _lookWeight = kLookWeightCap;
    _positionListeners.clear();
    AnimationEventHandler = nullptr;
}

// Does nothing unless the world and both movement systems are there.
void CharacterActor::InitEntity() {
    EntityManager* m = entityManager();
    E::RotatingSystem* rotating = rotatingSystem();
    E::PositionMoveSystem* moving = positionMoveSystem();
    if (!m || !rotating || !moving) return;
    actorEntity = m->CreateEntity();
    rotating->InitRotationComponent(actorEntity, transform());
    moving->InitPositionMoveComponent(actorEntity, _animator.Get(), _mover.Get());
    // Index -1 stands for no icon, since users of the index test for 0 or more. Adding the
    // component now lets SetRotation read it without checking that it exists.
    m->AddComponent(actorEntity, MapIconInfo{-1, false});
    // The actor listens to its own entity's yaw. This comes last because AddRotationListenerEntry
    // drops an entry when the entity has no listener component yet.
    E::RotationListener own;
    own.owner = this;
    own.call = [self = Engine::Ref<CharacterActor>(this)](float yaw) {
        if (CharacterActor* a = self.Get()) a->OnRotationChanged(yaw);
    };
    AddRotationListenerEntry(std::move(own));
}

void CharacterActor::SetAnimator(Engine::Animator* a) {
    _animator = a;
    if (!a) throw std::invalid_argument("SetAnimator needs an animator");
    a->keepAnimatorStateOnDisable = true;
    // Carries the values of the last SaveAnimatorParameters over to this animator. Nothing is
    // saved here, so the caller has to save before it swaps models.
    CorrectionAnimatorParameter();
    // An existing listener is reused and pointed at this actor; a second one on the same object
    // would forward the callbacks twice.
    auto* listener = a->GetComponent<AnimatorListener>();
    if (!listener) listener = a->gameObject()->AddComponent<AnimatorListener>();
    listener->SetActor(this);
    EntityManager* m = entityManager();
    if (Engine::AnimatorController* controller = a->controller()) {
        if (m) m->AddComponent(actorEntity, E::AnimatorComponent{a});
        _rootMotionKey = controller->name();
        // The key is converted to FixedString64 further down, so a controller name that does not
        // fit is dropped before that.
        if (!FixedString64::Fits(_rootMotionKey)) {
            LogManager::Logger(ELogLevel::Error, "Character",
                               "root-motion key longer than 61 bytes refused: " + _rootMotionKey);
            _rootMotionKey.clear();
        }
        // The new animator knows nothing of the movement under way. Its forward speed is therefore
        // taken from the entity's current one, mapped to the threshold for this controller and
        // battle state.
        if (m)
            if (const E::ForwardSpeed* fs = m->TryGetComponent<E::ForwardSpeed>(actorEntity))
                a->SetFloat(H().ForwardSpeed,
                            KesRootMotion::GetThreshold(FixedString64(_rootMotionKey), fs->Value, _inBattle));
    } else {
        _rootMotionKey.clear();
    }
    // The entity carries its own copy of the key, which has to follow the member in both branches,
    // also when the key was cleared.
    if (m)
        if (E::RootMotionKey* key = m->TryGetComponent<E::RootMotionKey>(actorEntity))
            key->Value = FixedString64(_rootMotionKey);
}

// Takes a snapshot keyed by name hash, so that it can be put into another controller whose
// parameters stand in a different order. An animator without parameters leaves the earlier
// snapshot untouched.
void CharacterActor::SaveAnimatorParameters() {
    Engine::Animator* a = _animator.Get();
    if (!a || a->parameterCount() == 0) return;
    _savedParameters.clear();
    for (int i = 0; i < a->parameterCount(); ++i) {
        const auto& p = a->GetParameter(i);
        const int h = Engine::Animator::StringToHash(p.name);
        switch (p.type) {
            case Engine::AnimatorControllerParameterType::Float:
                _savedParameters[h] = a->GetFloat(h);
                break;
            case Engine::AnimatorControllerParameterType::Int:
                _savedParameters[h] = a->GetInteger(h);
                break;
            case Engine::AnimatorControllerParameterType::Bool:
                _savedParameters[h] = a->GetBool(h);
                break;
            // Triggers end up here: they are one-shot requests with no value to restore.
            default:
                break;
        }
    }
}

// Restores the snapshot where both name and type match, then makes the animator agree with the
// state the actor itself keeps.
void CharacterActor::CorrectionAnimatorParameter() {
    Engine::Animator* a = _animator.Get();
    if (!a) return;
    for (int i = 0; i < a->parameterCount(); ++i) {
        const auto& p = a->GetParameter(i);
        const int h = Engine::Animator::StringToHash(p.name);
        auto it = _savedParameters.find(h);
        if (it == _savedParameters.end()) continue;
        switch (p.type) {
            case Engine::AnimatorControllerParameterType::Float:
                // get_if gives null when the value was saved under another type, so a parameter
                // that was an int before and is a float now keeps the animator's own value.
                if (auto* v = std::get_if<float>(&it->second)) a->SetFloat(h, *v);
                break;
            case Engine::AnimatorControllerParameterType::Int:
                if (auto* v = std::get_if<int>(&it->second)) a->SetInteger(h, *v);
                break;
            case Engine::AnimatorControllerParameterType::Bool:
                if (auto* v = std::get_if<bool>(&it->second)) a->SetBool(h, *v);
                break;
            default:
                break;
        }
    }
    // The three checks from here on run after the restore because the snapshot may be older than
    // the actor's state; in the reverse order it would overwrite them.
    if (a->GetBool(H().Battle) != _inBattle) {
        LogManager::Logger(ELogLevel::Warn, "Animator", "battle parameter need fix");
        a->SetBool(H().Battle, _inBattle);
    }
    // An entity without an InputMove component counts as having no input.
    bool lastInput = false;
    if (EntityManager* m = entityManager())
        if (const E::InputMove* in = m->TryGetComponent<E::InputMove>(actorEntity)) lastInput = in->LastValue;
    if (a->GetBool(H().InputDetected) != lastInput) {
        LogManager::Logger(ELogLevel::Warn, "Animator", "InputDetected parameter need fix");
        a->SetBool(H().InputDetected, lastInput);
    }
    if (a->GetInteger(H().AttackClip) != _attackClip) {
        LogManager::Logger(ELogLevel::Warn, "Animator", "attackClip parameter need fix");
        a->SetInteger(H().AttackClip, _attackClip);
    }
}

void CharacterActor::SetAnimatorTrigger(int id) {
    WithAnimator([&](Engine::Animator& a) { a.SetTrigger(id); });
}
void CharacterActor::SetAnimatorBool(int id, bool value) {
    WithAnimator([&](Engine::Animator& a) { a.SetBool(id, value); });
}

// The flag is kept in the actor as well: move calls pass it to the movement system, and
// SetAnimator applies it to a model attached later.
void CharacterActor::SetBattle(bool value) {
    _inBattle = value;
    WithAnimator([&](Engine::Animator& a) { a.SetBool(H().Battle, value); });
}
// Becoming dizzy also plays the default hurt clip and so stops movement through Hurt. Leaving the
// state just clears the flag; SetSleep works the same way.
void CharacterActor::SetDizzy(bool value) {
    WithAnimator([&](Engine::Animator& a) { a.SetBool(H().Dizzy, value); });
    if (value) Hurt(kDefaultHurtClip);
}
void CharacterActor::SetSleep(bool value) {
    WithAnimator([&](Engine::Animator& a) { a.SetBool(H().Sleep, value); });
    if (value) Hurt(kDefaultHurtClip);
}
void CharacterActor::Hurt(int clip) {
    StopMove(true);
    WithAnimator([&](Engine::Animator& a) {
        // A trigger stays set until a transition uses it, so an attack still waiting would play
        // after the hurt clip. KnockBack and KnockDown clear it for the same reason.
        a.ResetTrigger(H().Attack);
        a.SetTrigger(H().Hurt);
        a.SetInteger(H().HurtClip, clip);
    });
}
void CharacterActor::SetDead(bool value, bool force) {
    WithAnimator([&](Engine::Animator& a) {
        // A repeated call with the same value changes nothing, force included: SetDead(true,
        // false) followed by SetDead(true, true) leaves ForceDead false.
        if (a.GetBool(H().Dead) == value) return;
        a.SetBool(H().Dead, value);
        a.SetBool(H().ForceDead, force);
    });
}
void CharacterActor::SetRide(bool value, int clip) {
    WithAnimator([&](Engine::Animator& a) {
        a.SetBool(H().Ride, value);
        // The clip number stays as it was when the ride ends.
        if (value) a.SetInteger(H().RideClip, clip);
    });
}
void CharacterActor::SetAttackSpeed(float attackSpeed) {
    WithAnimator([&](Engine::Animator& a) { a.SetFloat(H().AttackSpeed, attackSpeed); });
}
void CharacterActor::Burst() {
    WithAnimator([&](Engine::Animator& a) { a.SetTrigger(H().Burst); });
}
// Clip and loop are written before the trigger, so they are in place when the transition starts. A
// clip of 0 or less ends after those writes: PerformClip(0, false) lowers the loop flag without
// stopping movement or firing a trigger.
void CharacterActor::PerformClip(int clip, bool loop, bool force) {
    WithAnimator([&](Engine::Animator& a) {
        a.SetInteger(H().PerformClip, clip);
        a.SetBool(H().PerformLoop, loop);
    });
    if (clip <= 0) return;
    StopMove(true);
    WithAnimator([&](Engine::Animator& a) { a.SetTrigger(force ? H().ForcedPerform : H().Perform); });
}
// Unlike PerformClip it leaves movement running, and it fires the trigger for any clip number.
void CharacterActor::EmotionClip(int clip, bool loop) {
    WithAnimator([&](Engine::Animator& a) {
        a.SetInteger(H().EmotionClip, clip);
        a.SetBool(H().EmotionLoop, loop);
        a.SetTrigger(H().Emotion);
    });
}
void CharacterActor::EmotionStop() {
    WithAnimator([&](Engine::Animator& a) { a.SetBool(H().EmotionLoop, false); });
}
void CharacterActor::KnockBack() {
    StopMove(true);
    WithAnimator([&](Engine::Animator& a) {
        a.ResetTrigger(H().Attack);
        a.SetTrigger(H().KnockBack);
    });
}
void CharacterActor::KnockDown() {
    StopMove(true);
    WithAnimator([&](Engine::Animator& a) {
        a.ResetTrigger(H().Attack);
        a.SetTrigger(H().KnockDown);
    });
}
void CharacterActor::Attack(int clip, bool loop) {
    // Remembered so that CorrectionAnimatorParameter can give the same clip to a model attached
    // later.
    _attackClip = clip;
    WithAnimator([&](Engine::Animator& a) {
        a.SetInteger(H().AttackClip, clip);
        if (clip > 0) {
            a.SetTrigger(H().Attack);
            a.SetBool(H().AttackLoop, loop);
        } else {
            // A clip of 0 or less ends the attack loop whatever the loop argument says, and fires
            // no trigger.
            a.SetBool(H().AttackLoop, false);
        }
    });
}

// A new look target blends from where the head looked until now.
void CharacterActor::BeginLookChange(float weight) {
    // Callers run this before they store the new target, because the old target is read below.
    // Restarting the lerp at 0 makes OnAnimatorIK blend again.
    _lookAtLerp = 0;
    _lookWeight = std::fmin(weight, kLookWeightCap);
    if (_enableHeadIkPosition)
        _lastLookPosition = _lookPosition;
    else if (Engine::Transform* t = _lookAt.Get())
        _lastLookPosition = t->position();
    else
        _lastLookPosition = kUnsetLook;
}

// A null target ends the looking: OnAnimatorIK then returns before it sets a position or weight.
void CharacterActor::SetHeadIKLookAt(Engine::Transform* target, float weight) {
    BeginLookChange(weight);
    _lookAt = target;
    _enableHeadIkPosition = false;
}

void CharacterActor::SetHeadIkLookPosition(Vector3 position, float weight) {
    BeginLookChange(weight);
    _lookAt = nullptr;
    _lookPosition = position;
    _enableHeadIkPosition = true;
}

// Aims the head at a fixed point or at a followed transform, whichever was set last, and returns
// early when there is none. The weight is scaled by _lookAtIgnore, which fades the look out in
// states tagged IgnoreIK.
void CharacterActor::OnAnimatorIK(int) {
    Engine::Animator* a = _animator.Get();
    if (!a) return;
    Vector3 target;
    if (_enableHeadIkPosition) {
        if (IsUnset(_lookPosition)) return;
        target = _lookPosition;
    } else {
        Engine::Transform* t = _lookAt.Get();
        if (!t) return;
        target = t->position();
    }
    const Engine::AnimatorStateInfo current = a->GetCurrentAnimatorStateInfo(0);
    const bool currentIgnores = current.IsTag("IgnoreIK");
    // During a transition the factor follows its progress. A quarter of the way into an ignoring
    // state it is 0.75, and a quarter of the way out of one it is 0.25. When both states agree,
    // the previous factor stays.
    if (a->IsInTransition(0)) {
        const bool nextIgnores = a->GetNextAnimatorStateInfo(0).IsTag("IgnoreIK");
        const float tr = a->GetAnimatorTransitionInfo(0).normalizedTime;
        if (!currentIgnores && nextIgnores)
            _lookAtIgnore = 1 - tr;
        else if (currentIgnores && !nextIgnores)
            _lookAtIgnore = tr;
    } else {
        _lookAtIgnore = currentIgnores ? 0.0f : 1.0f;
    }
    const float frame = static_cast<float>(Engine::Time::deltaTime());
    if (_lookAtLerp < _lookWeight) {
        // With no earlier look point the aim goes straight to the target and the weight grows from
        // 0 instead, by 3 per second: a frame of 0.02 seconds adds 0.06.
        if (IsUnset(_lastLookPosition)) {
            _lookAtLerp = std::fmin(_lookAtLerp + 3 * frame, _lookWeight);
            a->SetLookAtPosition(target);
            a->SetLookAtWeight(_lookAtLerp * _lookAtIgnore, _lookAtLerp * 0.5f * _lookAtIgnore);
        } else {
            // Here the weight is at its full value from the start and the aim point slides from
            // the old point towards the target, so the head does not drop back in between.
            _lookAtLerp = std::fmin(_lookAtLerp + 3 * frame, 1.0f);
            a->SetLookAtPosition(_lastLookPosition + (target - _lastLookPosition) * _lookAtLerp);
            a->SetLookAtWeight(_lookWeight * _lookAtIgnore, _lookWeight * 0.5f * _lookAtIgnore);
        }
    } else {
        a->SetLookAtPosition(target);
        a->SetLookAtWeight(_lookWeight * _lookAtIgnore, _lookWeight * 0.5f * _lookAtIgnore);
    }
}

void CharacterActor::PositionMove(Vector3 target, float speed) {
    Navigation::NavigationMover* m = _mover.Get();
    if (!m) return;
    m->Stop();
    // Sets moveSpeed, which StartPositionMoving below reads, so it has to come first.
    SetMoveSpeed(speed);
    m->Move(target);
    Vector3 d;
    bool last = false;
    // When the mover has no direction to give, for instance because no path was found, no movement
    // is started on the entity.
    if (m->GetCurrentDirection(d, last))
        if (E::PositionMoveSystem* s = positionMoveSystem())
            s->StartPositionMoving(actorEntity, _rootMotionKey, d, moveSpeed, _inBattle);
}

// Divides by the model's world z scale, because root motion grows with the model: speed 6 on a
// model of scale 2 becomes 3. A scale near zero counts as 1 to avoid a huge or infinite speed.
void CharacterActor::SetMoveSpeed(float speed) {
    float scale = 1;
    if (Engine::Animator* a = _animator.Get()) {
        const float z = a->transform()->lossyScale().z;
        scale = std::fabs(z) < 1e-6f ? 1.0f : z;
    }
    moveSpeed = speed / scale;
    Navigation::NavigationMover* m = _mover.Get();
    // With a path under way the new speed reaches the entity at once, heading for the first
    // remaining node. Otherwise it is just stored for the next move.
    if (!m || m->path().empty()) return;
    if (E::PositionMoveSystem* s = positionMoveSystem())
        s->SetMoveSpeed(actorEntity, m->path().front() - m->Position(), moveSpeed);
}

void CharacterActor::DirectionMove(Engine::Vector2 direction, float speed) {
    if (Navigation::NavigationMover* m = _mover.Get()) m->Stop();
    SetMoveSpeed(speed);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Input y becomes world z, and the length is normalised away: (0.3, 0.4) gives (0.6, 0, 0.8),
    // so the pace comes from the speed argument alone. Very short input becomes zero instead of
    // being divided by almost nothing.
    Vector3 d = length <= 0.00001f ? Vector3::zero : Vector3(direction.x / length, 0, direction.y / length);
    // Takes the camera's yaw alone, so a camera looking down does not tilt the direction into the
    // ground.
    if (Engine::Transform* camera = offsetCamera.Get())
        d = Quaternion::Euler(0, camera->eulerAngles().y, 0) * d;
    // The direction has length 1 or 0 by now, so this separates input from no input. Without input
    // the actor keeps its facing, but the zero direction still goes to the movement system.
    if (d.sqrMagnitude() > 0.001f) {
        SetRotation(KesMath::DirectionToRotation(d.x, d.z), false, defaultRotateSpeed, 0);
        // OnAnimatorMoved ignores root motion while this parameter is false.
        if (Engine::Animator* a = _animator.Get(); a && a->hasController())
            a->SetBool(H().InputDetected, true);
    }
    if (E::PositionMoveSystem* s = positionMoveSystem())
        s->StartInputMoving(actorEntity, _rootMotionKey, d, moveSpeed, _inBattle);
}

// Without stopImmediately just the mover's path ends here; the entity's movement is not touched by
// this call.
void CharacterActor::StopMove(bool stopImmediately) {
    if (Navigation::NavigationMover* m = _mover.Get()) m->Stop();
    if (stopImmediately)
        if (E::PositionMoveSystem* s = positionMoveSystem()) s->StopMoveImmediately(actorEntity);
}

void CharacterActor::StopRotate() {
    // The stop is a marker component on the entity; the yaw itself is not changed here.
    if (EntityManager* m = entityManager(); m && m->Exists(actorEntity))
        m->AddComponent(actorEntity, E::StopRotateImmediately{});
}

void CharacterActor::Teleport(Vector3 target, bool ignoreHeight) {
    Navigation::NavigationMover* m = _mover.Get();
    if (!m) return;
    // Ends the old path first, so that it does not lead the actor away from the new place.
    m->Stop();
    if (ignoreHeight)
        m->SetPosition(target);
    else
        m->Teleport(target);
}

void CharacterActor::ParallelMove(Vector3 target, int milliseconds) {
    // A duration of 0 would divide by zero below, and a negative one would reverse the velocity.
    if (milliseconds <= 0) {
        LogManager::Logger(
            ELogLevel::Warn, "Character",
            "ParallelMove refused: " + std::to_string(milliseconds) + " milliseconds is not a duration");
        return;
    }
    StopMove(true);
    const Vector3 d = target - position();
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    const float distance = d.magnitude();
    // Straight-line velocity that covers the distance in the given time: 3 units in 150
    // milliseconds is 3 / 0.15 = 20 units per second. A target at the current position gives zero
    // velocity, not a division by zero, and still runs for the whole duration.
    const Vector3 velocity = distance <= 0.00001f ? Vector3::zero : d / distance * (distance / seconds);
    if (E::PositionMoveSystem* s = positionMoveSystem()) s->StartForceMoving(actorEntity, velocity, seconds);
}

// The facing is separate from the direction of travel, so an actor can be pushed backwards while
// it looks ahead. The push lasts 150 milliseconds at any distance, so a farther target means a
// faster push.
void CharacterActor::MoveByEffect(Vector3 faceDirection, Vector3 target) {
    ParallelMove(target, 150);
    SetRotation(KesMath::DirectionToRotation(faceDirection.x, faceDirection.z), true, defaultRotateSpeed, 0);
}

float CharacterActor::nowRotation() const {
    EntityManager* m = entityManager();
    const E::NowRotation* now = m ? m->TryGetComponent<E::NowRotation>(actorEntity) : nullptr;
    return now ? now->Value : 0.0f;
}

// Turns to an absolute yaw in degrees. The target is expressed relative to the current yaw and may
// lie outside 0 to 360, so that moving evenly towards it goes the way dir asks for.
void CharacterActor::SetRotation(float rotation, bool immediate, float speed, uint8_t dir) {
    EntityManager* m = entityManager();
    if (!m || !m->Exists(actorEntity)) return;
    const float now = nowRotation();
    float target = 0;
    // fmod keeps the sign of the difference, so c lies between -360 and 360 and needs at most one
    // full turn added or taken away below.
    const float c = std::fmod(rotation - now, 360.0f);
    switch (dir) {
        case 0:
            target = KesMath::NearestRotation(now, rotation);
            break;
        case 1:
            // Turns towards smaller angles: from 10 to 50, c is 40 and the target is 10 - 320 =
            // -310.
            target = now + (c > 0 ? c - 360 : c);
            break;
        case 2:
            // Turns towards larger angles: from 50 to 10, c is -40 and the target is 50 + 320 =
            // 370.
            target = now + (c < 0 ? c + 360 : c);
            break;
        default:
            target = 0;
            break;
    }
    // An immediate turn writes the entity, the transform and the map icon together, so that all
    // three show the same yaw.
    if (immediate) {
        m->GetComponentData<E::NowRotation>(actorEntity).Value = target;
        transform()->SetLocalRotation(Quaternion::Euler(0, target, 0));
        const MapIconInfo icon = m->GetComponentData<MapIconInfo>(actorEntity);
        if (icon.index >= 0 && icon.isRotate) MapManager::FollowIconRotation(icon.index, target);
    }
    // Also reached after an immediate turn, when the entity already stands at the target.
    if (E::RotatingSystem* s = rotatingSystem())
        s->StartRotating(actorEntity, target, speed, static_cast<E::RotDirDefine>(dir <= 2 ? dir : 0));
}

// Uses x and z alone; a height difference in the direction has no effect.
void CharacterActor::FaceTo(Vector3 forward, bool immediate, float speed, uint8_t dir) {
    SetRotation(KesMath::DirectionToRotation(forward.x, forward.z), immediate, speed, dir);
}

bool CharacterActor::GetMoveTargetPosition(Vector3& target) const {
    // Gives the caller a defined value when there is no mover.
    target = Vector3::zero;
    const Navigation::NavigationMover* m = _mover.Get();
    return m && m->GetLastNode(target);
}

void CharacterActor::SetMapActor(int index, bool isRotate) {
    MapManager::CheckIconLink(index);
    EntityManager* m = entityManager();
    if (!m || !m->Exists(actorEntity)) return;
    m->AddComponent(actorEntity, MapIconInfo{index, isRotate});
    // Turns the icon at once instead of waiting for the next rotation. Its position follows when
    // the actor next moves.
    if (isRotate) MapManager::FollowIconRotation(index, nowRotation());
}

// The same script function is added once; an invalid one is ignored.
void CharacterActor::AddPositionListener(Engine::Script::LuaFunction listener) {
    if (!listener.Valid()) return;
    for (const auto& l : _positionListeners)
        if (l->script.Valid() && l->script == listener) return;
    auto entry = std::make_shared<PositionListener>();
    // The callable is made before the next line moves the function away.
    entry->call = listener.ToStdFunction<void(Vector3)>();
    entry->script = std::move(listener);
    _positionListeners.push_back(std::move(entry));
}

// Native listeners are told apart by owner alone: a second function from the same owner is
// ignored, and null counts as one owner.
void CharacterActor::AddPositionListener(const void* owner, std::function<void(Vector3)> listener) {
    for (const auto& l : _positionListeners)
        if (!l->script.Valid() && l->owner == owner) return;
    _positionListeners.push_back(
        std::make_shared<const PositionListener>(PositionListener{{}, owner, std::move(listener)}));
}

// Rotation listeners live on the entity, unlike position listeners, so without an entity the entry
// is dropped. Clear replaces the entity, which means they have to be added again after it.
void CharacterActor::AddRotationListenerEntry(E::RotationListener listener) {
    EntityManager* m = entityManager();
    if (!m) return;
    E::RotationListenerComponent* c = m->TryGetComponent<E::RotationListenerComponent>(actorEntity);
    if (!c || !c->Value) return;
    for (const auto& l : *c->Value)
        if (l->SameAs(listener)) return;
    c->Value->push_back(std::make_shared<const E::RotationListener>(std::move(listener)));
}

void CharacterActor::AddRotationListener(Engine::Script::LuaFunction listener) {
    if (!listener.Valid()) return;
    E::RotationListener entry;
    entry.call = listener.ToStdFunction<void(float)>();
    entry.script = std::move(listener);
    AddRotationListenerEntry(std::move(entry));
}

void CharacterActor::AddRotationListener(const void* owner, std::function<void(float)> listener) {
    E::RotationListener entry;
    entry.owner = owner;
    entry.call = std::move(listener);
    AddRotationListenerEntry(std::move(entry));
}

// Tilts the model to the ground under the actor. The ray starts 3 units above the position, so
// that it also meets ground slightly higher than the feet. When it hits nothing, the last tilt
// stays.
void CharacterActor::UpdateSlopeAngle(float rotation) {
    if (_isIgnoreSlopeAngle) return;
    Engine::Animator* a = _animator.Get();
    if (!a) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(position() + Vector3(0, 3, 0), Vector3::down, hit, kSlopeRayLength,
                                  _slopeMask))
        return;
    const Vector3 forward = Quaternion::Euler(0, rotation, 0) * Vector3::forward;
    const float lengths = hit.normal.magnitude() * forward.magnitude();
    float angle = 0;
    if (lengths >= 1e-15f) {
        // Rounding can push the quotient just past 1 or -1, where acos gives NaN; the clamp
        // prevents that.
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, Vector3::Dot(hit.normal, forward) / lengths));
        angle = std::acos(cosine) * 57.29578f;
    }
    // On flat ground the normal and the forward direction are 90 degrees apart, so the pitch is 0.
    // Facing up a slope of 20 degrees gives an angle of 110 and a pitch of -20; facing down it
    // gives 70 and 20.
    a->transform()->SetLocalRotation(Quaternion::Euler(90 - angle, 0, 0));
}

void CharacterActor::OnAnimatorMoved(Vector3 delta) {
    Engine::Animator* a = _animator.Get();
    Navigation::NavigationMover* m = _mover.Get();
    // Root motion moves the actor just while input is detected, so clips played without input do
    // not shift it.
    if (!a || !m || !a->GetBool(H().InputDetected)) return;
    Engine::Transform* t = a->transform();
    float pitch = t->localEulerAngles().x;
    // Euler angles are read as 0 to 360, so an uphill tilt of -20 arrives as 340 and is brought
    // back to -20.
    if (pitch > 180) pitch -= 360;
    // Takes the slope tilt out again, so the mover gets the motion the clip would have on a level
    // model.
    if (pitch != 0) delta = Quaternion::AngleAxis(-pitch, t->right()) * delta;
    m->DoMove(delta);
}

// Called by the mover through the handler set in Awake. The slope comes first, so listeners find
// the model already tilted for the new place.
void CharacterActor::OnPositionChanged(Vector3 p) {
    UpdateSlopeAngle(nowRotation());
    if (_boundingSphereIndex >= 0)
        if (Culling::KesCulling* culling = Culling::KesCulling::Current())
            culling->UpdateBoundingSphere(_boundingSphereIndex, p);
    if (EntityManager* m = entityManager())
        if (const MapIconInfo* icon = m->TryGetComponent<MapIconInfo>(actorEntity); icon && icon->index >= 0)
            MapManager::FollowIconPosition(icon->index, p);
    // Listeners may add listeners: walk by index, holding each entry while it runs.
    for (size_t i = 0; i < _positionListeners.size(); ++i) {
        // The size is read again on each pass, so a listener added during the walk is still
        // called, and a Clear from inside a listener ends the loop.
        const std::shared_ptr<const PositionListener> listener = _positionListeners[i];
        if (!listener->call) continue;
        // A listener that throws is logged and the next ones still run; the exception does not
        // reach the mover.
        try {
            listener->call(p);
        } catch (const std::exception& e) {
            LogManager::Logger(ELogLevel::Error, "Character", e.what());
        } catch (...) {
            LogManager::Logger(ELogLevel::Error, "Character", "Unknown exception");
        }
    }
}

}  // namespace Kestrune

#pragma once
// CharacterActor: the component every character object carries and the scripts drive. It binds
// the character's animator, turns script requests (attack, hurt, ride, emote, die, move to a
// point, move by stick, be pushed, turn, teleport) into animator parameters and requests to the
// movement systems, keeps the head looking at a target through the animator's IK pass, tilts the
// model to the slope under it and reports every position change to culling, the mini-map and
// script listeners. It requires a NavigationMover on its object (adding one when missing) and
// owns one movement entity in the default entity world; destroying the actor destroys it.
//
// The animator lives on a child (model) object: the slope tilt sets that object's local rotation.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/entities/world.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/script/lua_ref.h"
#include "kestrune/characters/culling/culling_object.h"
#include "kestrune/characters/movement/movement_systems.h"
#include "kestrune/characters/navigation_mover/navigation_mover.h"

namespace Kestrune {

class CharacterActor final : public Engine::Behaviour, public Culling::ICullingObject {
public:
    static constexpr float defaultRotateSpeed = 1200;
    static constexpr float kLookWeightCap = 0.8f;
    static constexpr float kSlopeRayLength = 6;
    static constexpr int kDefaultHurtClip = 1;
    static int hashForwardSpeed();
    static int hashInputDetected();

    CharacterActor();
    ~CharacterActor() override;

    // Script-visible state.
    Engine::Entities::Entity actorEntity;
    float moveSpeed = 10;
    Engine::Ref<Engine::Transform> offsetCamera;
    float idleTimeout = 10;
    std::function<void(const Engine::AnimationEvent&)> AnimationEventHandler;
    std::function<void(bool)> UpdateCullingVisibleHandler;
    std::function<void(int)> UpdateCullingDistanceHandler;

    Engine::Vector3 position() const;
    bool isPlayer() const { return _isPlayer; }
    void SetIsPlayer(bool value);
    bool isIgnoreSlopeAngle() const { return _isIgnoreSlopeAngle; }
    void SetIsIgnoreSlopeAngle(bool value);
    bool inBattle() const { return _inBattle; }
    int attackClip() const { return _attackClip; }
    void SetMoveToNodeDoneHandler(std::function<void()> handler);

    // ICullingObject.
    int boundingSphereIndex() const override { return _boundingSphereIndex; }
    void SetBoundingSphereIndex(int index) override { _boundingSphereIndex = index; }
    void UpdateCullingVisible(bool isVisible) override;
    void UpdateCullingDistance(int distance) override;

    // Reset for reuse; (re)build the movement entity.
    void Clear();
    void InitEntity();

    // Throws std::invalid_argument (after clearing the bound animator) for a null animator.
    void SetAnimator(Engine::Animator* animator);
    void SaveAnimatorParameters();
    void CorrectionAnimatorParameter();
    void SetAnimatorTrigger(int id);
    void SetAnimatorBool(int id, bool value);

    // State operations.
    void SetBattle(bool value);
    void SetDizzy(bool value);
    void SetSleep(bool value);
    void Hurt(int clip);
    void SetDead(bool value, bool force);
    void SetRide(bool value, int clip);
    void SetAttackSpeed(float attackSpeed);
    void Burst();
    void PerformClip(int clip, bool loop, bool force);
    void EmotionClip(int clip, bool loop);
    void EmotionStop();
    void KnockBack();
    void KnockDown();
    void Attack(int clip, bool loop);

    // Head look-at and the IK pass.
    void SetHeadIKLookAt(Engine::Transform* target, float weight);
    void SetHeadIkLookPosition(Engine::Vector3 position, float weight);
    void OnAnimatorIK(int layerIndex);

    // Moves.
    void PositionMove(Engine::Vector3 target, float speed);
    void DirectionMove(Engine::Vector2 direction, float speed);
    void SetMoveSpeed(float speed);
    void StopMove(bool stopImmediately);
    // Refused with a warning when milliseconds <= 0.
    void ParallelMove(Engine::Vector3 target, int milliseconds);
    void MoveByEffect(Engine::Vector3 faceDirection, Engine::Vector3 target);
    void Teleport(Engine::Vector3 target, bool ignoreHeight);

    // Turns.
    void SetRotation(float rotation, bool immediate, float speed, uint8_t dir);
    void FaceTo(Engine::Vector3 forward, bool immediate, float speed, uint8_t dir);
    void StopRotate();
    float nowRotation() const;

    bool GetMoveTargetPosition(Engine::Vector3& target) const;
    // Throws std::out_of_range unless index lies in -1..999.
    void SetMapActor(int index, bool isRotate);

    // Listeners: added unless already held (script functions by raw equality, native ones by owner).
    void AddPositionListener(Engine::Script::LuaFunction listener);
    void AddPositionListener(const void* owner, std::function<void(Engine::Vector3)> listener);
    void AddRotationListener(Engine::Script::LuaFunction listener);
    void AddRotationListener(const void* owner, std::function<void(float)> listener);

    void UpdateSlopeAngle(float rotation);
    void OnAnimatorMoved(Engine::Vector3 delta);
    void OnPositionChanged(Engine::Vector3 position);
    void OnRotationChanged(float yaw) { UpdateSlopeAngle(yaw); }

    Engine::Animator* animator() const { return _animator.Get(); }
    Navigation::NavigationMover* mover() const { return _mover.Get(); }
    const std::string& rootMotionKey() const { return _rootMotionKey; }
    Engine::Entities::EntityManager* entityManager() const;
    // The look-at state (for the IK pass's users and tests).
    float lookAtLerp() const { return _lookAtLerp; }
    float lookAtIgnore() const { return _lookAtIgnore; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BeginLookChange(float weight);
    using SavedValue = std::variant<float, int, bool>;
    struct PositionListener {
        Engine::Script::LuaFunction script;
        const void* owner = nullptr;
        std::function<void(Engine::Vector3)> call;
    };

    template <class F>
    void WithAnimator(F&& f) {
        if (Engine::Animator* a = _animator.Get()) f(*a);
    }
    ECS::PositionMoveSystem* positionMoveSystem() const;
    ECS::RotatingSystem* rotatingSystem() const;
    void AddRotationListenerEntry(ECS::RotationListener listener);

    bool _isPlayer = false;
    bool _isIgnoreSlopeAngle = true;
    int _slopeMask = 0;
    bool _inBattle = false;
    int _attackClip = 0;
    int _boundingSphereIndex = -1;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Navigation::NavigationMover> _mover;
    std::string _rootMotionKey;
    std::unordered_map<int, SavedValue> _savedParameters;
    std::vector<std::shared_ptr<const PositionListener>> _positionListeners;

    Engine::Ref<Engine::Transform> _lookAt;
    Engine::Vector3 _lookPosition;
    Engine::Vector3 _lastLookPosition;
    float _lookWeight = kLookWeightCap;
    bool _enableHeadIkPosition = false;
    float _lookAtLerp = 1;
    float _lookAtIgnore = 1;

    std::weak_ptr<Engine::Entities::World> _world;
};

}  // namespace Kestrune

#pragma once
// NavigationMover: the component beside a character that owns its position and path. It asks the
// navigation module for paths, turns each motion delta into a position that follows the path or
// stays on the mesh, drops that position onto the walkable ground, reports each new node of the
// local player to the script function "Role.SendPlayerMove", and signals the end of a move to
// OnMoveToNodeDone once per frame. Main thread only; the shared ray and scratch values are reused
// by every mover.
//
// What the character needs to give it: OnMoveToNodeDone (its move-done handler), OnPositionChangeHandler
// (called after every real position change) and isPlayer. Script errors in either callback are
// logged with their traceback and end only that call.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace Engine {
class Transform;
class TypeRegistry;
}  // namespace Engine

namespace Kestrune::Navigation {

class NavigationMover : public Engine::Behaviour {
public:
    NavigationMover();

    std::function<void()> OnMoveToNodeDone;
    std::function<void(Engine::Vector3)> OnPositionChangeHandler;
    bool isPlayer = false;
    bool isMoveToNodeDone = false;

    Engine::Vector3 Position() const { return _cachedPosition; }
    // Moves the transform and reports the change when v differs from the cached position.
    void SetPosition(Engine::Vector3 v);
    // Asks for a path from the cached position to target; ignores a non-finite target.
    void Move(Engine::Vector3 target);
    void Stop() { _path.clear(); }
    // The direction to the current node; a reached node is dropped (and the result is false).
    bool GetCurrentDirection(Engine::Vector3& direction, bool& isLastNode);
    bool GetLastNode(Engine::Vector3& lastNode) const;
    // Applies a motion delta (its vertical part dropped); ignores a non-finite delta.
    void DoMove(Engine::Vector3 delta);
    // Applies a motion delta as a free move on the mesh, leaving the path as it is (forced moves).
    void DoFreeMove(Engine::Vector3 delta);
    // Places the character on the mesh and the ground at target; ignores a non-finite target.
    void Teleport(Engine::Vector3 target);
    void CallOnPathMoveDoneForPositionSystem();
    void OnGetPath(const std::vector<Engine::Vector3>& list);
    void NextPosition();
    void LuaSendPlayerMove(Engine::Vector3 node);
    // The first walkable ground point within 6 units below position + (0, 3, 0); else position.
    static Engine::Vector3 GetGroundHeight(Engine::Vector3 position);

    const std::vector<Engine::Vector3>& path() const { return _path; }
    Engine::Vector3 hitPosition() const { return _hitPosition; }
    static int32_t walkableRaycastMask() { return _walkableRaycastMask; }

    void Awake() override;
    void Update() override;

private:
    void Apply(Engine::Vector3 delta, bool followPath);

    static constexpr float kRaycastMaxDistance = 6;
    static constexpr float kMaxDeltaSqrMagnitude = 1;
    static inline const Engine::Vector3 kWalkableRaycastOffset{0, 3, 0};
    static inline int32_t _walkableRaycastMask = 0;

    Engine::Transform* _cachedTransform = nullptr;
    Engine::Vector3 _cachedPosition;
    Engine::Vector3 _hitPosition;
    std::vector<Engine::Vector3> _path;
};

}  // namespace Kestrune::Navigation

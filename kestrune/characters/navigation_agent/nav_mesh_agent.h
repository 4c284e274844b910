#pragma once
// NavMeshAgent: a navigation-mesh agent for controllers that steer themselves. A destination asks
// the navigation module for the straight path (Detour's path query and corridor corners, through
// KesNavigation); the agent keeps the corners ahead and offers the next one as its steering
// target. It never moves its object: the controller moves it and the agent follows the object's
// position, dropping each corner it reaches. Without a path the steering target is the position.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace Kestrune::Navigation {

class NavMeshAgent final : public Engine::Behaviour {
public:
    static constexpr float kCornerReachedSqr = 0.0001f;

    float speed = 3.5f;
    bool isStopped = true;

    Engine::Vector3 destination() const { return _destination; }
    // Asks for a path from the object's position; false (no path) for a non-finite target.
    bool SetDestination(Engine::Vector3 target);
    Engine::Vector3 steeringTarget();
    bool hasPath() const { return !_corners.empty(); }
    float remainingDistance();
    // The position on the mesh nearest to the object (the object's position without a mesh).
    Engine::Vector3 nextPosition() const;
    // Places the object on the mesh at target; false when no mesh point is near.
    bool Warp(Engine::Vector3 target);
    void ResetPath() { _corners.clear(); }
    const std::vector<Engine::Vector3>& corners() const { return _corners; }

private:
    void DropReached();
    Engine::Vector3 _destination;
    std::vector<Engine::Vector3> _corners;
};

}  // namespace Kestrune::Navigation

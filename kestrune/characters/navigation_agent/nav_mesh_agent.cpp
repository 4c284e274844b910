/*
 * Keeps the corners an object still has to pass on its way to a destination. SetDestination copies
 * them out of the list KesNavigation shares between queries, and steeringTarget and
 * remainingDistance first drop the corners already reached, so reading either can shorten the
 * list.
 */
#include "kestrune/characters/navigation_agent/nav_mesh_agent.h"

#include <cmath>

#include "engine/core/transform.h"
#include "kestrune/characters/navigation/kes_navigation.h"

namespace Kestrune::Navigation {

using Engine::Vector3;

namespace {
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!Finite(target)) return false;
    _destination = target;
    const std::vector<Vector3>& path = KesNavigation::GetPath(transform()->position(), target);
    _corners.clear();
    // A longer path begins with the start, which is skipped; a lone point is the target itself and
    // is kept.
    if (path.size() >= 2)
        _corners.assign(path.begin() + 1, path.end());
    else if (path.size() == 1)
        _corners.push_back(path[0]);
    return !_corners.empty();
}

void NavMeshAgent::DropReached() {
    const Vector3 p = transform()->position();
    // The last corner stays even when reached, so hasPath remains true until the list is cleared
    // or replaced.
    while (_corners.size() > 1) {
        Vector3 d = _corners.front() - p;
        // Height is ignored: a corner 0.003 away in x and 0.004 in z gives 0.000025, below 0.0001,
        // and is dropped whatever its y.
        d.y = 0;
        if (d.sqrMagnitude() > kCornerReachedSqr) break;
        _corners.erase(_corners.begin());
    }
}

Vector3 NavMeshAgent::steeringTarget() {
    DropReached();
    return _corners.empty() ? transform()->position() : _corners.front();
}

float NavMeshAgent::remainingDistance() {
    DropReached();
    Vector3 from = transform()->position();
    float total = 0;
    for (const Vector3& c : _corners) {
        total += (c - from).magnitude();
        from = c;
    }
    return total;
}

Vector3 NavMeshAgent::nextPosition() const {
    const Vector3 p = transform()->position();
    Vector3 closest;
    const bool over = KesNavigation::GetHeight(p, closest);
    if (over) return Vector3(p.x, closest.y, p.z);
    // Zero is GetHeight's answer when no mesh point is near.
    if (closest == Vector3::zero) return p;
    return closest;
}

bool NavMeshAgent::Warp(Vector3 target) {
    if (!Finite(target)) return false;
    Vector3 closest;
    const bool over = KesNavigation::GetHeight(target, closest);
    if (!over && closest == Vector3::zero) return false;
    transform()->SetPosition(over ? Vector3(target.x, closest.y, target.z) : closest);
    // The old corners led from the place just left.
    _corners.clear();
    return true;
}

}  // namespace Kestrune::Navigation

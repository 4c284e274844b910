/*
 * Keeps a character's position in step with the mesh, its path and the ground. OnGetPath fills
 * _path; GetCurrentDirection and the path branch of Apply both consume its front node, and
 * whichever drops the last one sets isMoveToNodeDone. Update later turns that flag into the
 * callback, so several endings between two updates give one call. Positions work from
 * _cachedPosition, which Update refreshes from the transform and SetPosition writes back. Awake
 * has to run first, because the transform pointer is null until then.
 */
#include "kestrune/characters/navigation_mover/navigation_mover.h"

#include <cmath>
#include <exception>

#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/physics/collision/physics.h"
#include "kestrune/characters/navigation/kes_navigation.h"
#include "kestrune/core/lua/kes_lua.h"
#include "kestrune/core/lua/lua_extension.h"

namespace Kestrune::Navigation {
namespace {

using Engine::Vector3;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsZero(Vector3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Calls a callback of the character; an error ends that call only (logged with its traceback).
template <class F, class... A>
void Guarded(const F& callback, A&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<A>(args)...);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

NavigationMover::NavigationMover() {
    _path.reserve(KesNavigation::kMaxPathPoints);
}

void NavigationMover::Awake() {
    // The mask is shared by all movers, so the first one to wake resolves the layer names and
    // later ones reuse the result.
    if (_walkableRaycastMask == 0)
        _walkableRaycastMask = Engine::LayerMask::GetMask({"InvisibleWalkable", "SceneWalkable"});
    _cachedTransform = transform();
    _cachedPosition = _cachedTransform->position();
}

void NavigationMover::Update() {
    _cachedPosition = _cachedTransform->position();
    if (isMoveToNodeDone) {
        // Cleared before the callback: a handler that starts a new move may end it at once, and
        // that new signal must survive until the next Update.
        isMoveToNodeDone = false;
        Guarded(OnMoveToNodeDone);
    }
}

void NavigationMover::SetPosition(Vector3 v) {
    // Squared lengths are compared, so 1e-10 means a distance of 0.00001. Below it neither the
    // transform nor the handler is touched.
    if ((v - _cachedPosition).sqrMagnitude() >= 1e-10f) {
        _cachedTransform->SetPosition(v);
        _cachedPosition = v;
        Guarded(OnPositionChangeHandler, v);
    }
    _cachedPosition = v;
}

void NavigationMover::Move(Vector3 target) {
    if (!Finite(target)) return;
    KesNavigation::GetPath(_cachedPosition, target,
                           [this](const std::vector<Vector3>& list) { OnGetPath(list); });
}

void NavigationMover::OnGetPath(const std::vector<Vector3>& list) {
    _path.clear();
    // The first point is taken as the start and dropped: A, B, C leaves B, C. A list of none or
    // one leaves nothing to walk and counts as arrived.
    if (list.size() >= 2) _path.assign(list.begin() + 1, list.end());
    if (!_path.empty())
        LuaSendPlayerMove(_path[0]);
    else
        isMoveToNodeDone = true;
}

void NavigationMover::LuaSendPlayerMove(Vector3 node) {
    if (!isPlayer) return;
    Engine::Script::LuaFunction fn = KesLua::GetFunction("Role.SendPlayerMove");
    if (!fn.Valid()) return;
    try {
        const LuaArg args[] = {node};
        LuaExtension::CallEx(fn, args);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

void NavigationMover::NextPosition() {
    if (_path.empty()) return;
    // Reports the new front node, if there is one. Emptying the path does not raise the done flag
    // here; the callers check for that.
    _path.erase(_path.begin());
    if (!_path.empty()) LuaSendPlayerMove(_path[0]);
}

bool NavigationMover::GetCurrentDirection(Vector3& direction, bool& isLastNode) {
    direction = Vector3::zero;
    isLastNode = _path.size() < 2;
    if (_path.empty()) return false;
    direction = _path[0] - _cachedPosition;
    // The squared limit is about 0.03 units and includes the height difference. isLastNode was set
    // before the drop, so it describes the node just reached.
    if (direction.sqrMagnitude() <= 0.001f) {
        NextPosition();
        if (_path.empty()) isMoveToNodeDone = true;
        return false;
    }
    return true;
}

bool NavigationMover::GetLastNode(Vector3& lastNode) const {
    lastNode = Vector3::zero;
    if (_path.empty()) return false;
    lastNode = _path.back();
    return true;
}

// Ends the path early; the handler runs in the next Update, not inside this call.
void NavigationMover::CallOnPathMoveDoneForPositionSystem() {
    isMoveToNodeDone = true;
    _path.clear();
}

void NavigationMover::DoMove(Vector3 delta) {
    Apply(delta, true);
}

void NavigationMover::DoFreeMove(Vector3 delta) {
    Apply(delta, false);
}

void NavigationMover::Apply(Vector3 delta, bool followPath) {
    if (!Finite(delta)) return;
    const Vector3 h(delta.x, 0, delta.z);
    const float a = h.sqrMagnitude();
    if (a < 1e-10f) return;
    const float b = std::sqrt(a);
    Vector3 p;
    if (followPath && !_path.empty()) {
        // Copied by value, because NextPosition erases the element it came from.
        const Vector3 target = _path[0];
        Vector3 d = target - _cachedPosition;
        d.y = 0;
        // A step that reaches the node lands exactly on it and the surplus is lost: a step of 0.5
        // towards a node 0.3 away compares 0.25 with 0.09 and stops at the node.
        if (a >= d.sqrMagnitude()) {
            NextPosition();
            if (_path.empty()) isMoveToNodeDone = true;
            p = target;
        } else {
            // The path gives the direction and delta just the length, so a slightly wrong heading
            // cannot pull the character off its path.
            p = _cachedPosition + d.normalized() * b;
        }
    } else {
        p = _cachedPosition + h;
        Vector3 closest;
        const bool over = KesNavigation::GetHeight(p, closest);
        if (over) {
            p.y = closest.y;
        } else if (IsZero(closest)) {
            KesNavigation::IsStraightThrough(_cachedPosition, p, p);
        } else {
            Vector3 d = closest - _cachedPosition;
            const float dd = d.sqrMagnitude();
            // Off the mesh, the step bends to the closest point. With a step of 0.1, a point 0.5
            // away gives a move of 0.1 towards it, while one 1.5 away (squared 2.25, over the
            // limit of 1) cancels the move.
            if (dd > a && dd > kMaxDeltaSqrMagnitude) return;
            if (dd > a) d = d.normalized() * b;
            p = _cachedPosition + d;
        }
    }
    const Vector3 ground = GetGroundHeight(p);
    _hitPosition = ground;
    SetPosition(Vector3(p.x, ground.y, p.z));
}

Vector3 NavigationMover::GetGroundHeight(Vector3 position) {
    Engine::RaycastHit hit;
    // Starting 3 units up lets the ray find ground above the given point: from y = 2 it covers y =
    // 5 down to -1.
    if (Engine::Physics::Raycast(position + kWalkableRaycastOffset, Vector3::down, hit, kRaycastMaxDistance,
                                 _walkableRaycastMask))
        return hit.point;
    return position;
}

void NavigationMover::Teleport(Vector3 target) {
    if (!Finite(target)) return;
    Vector3 closest;
    const bool over = KesNavigation::GetHeight(target, closest);
    // With no mesh point to use, the target is taken as it is, without the ground ray, and
    // _hitPosition keeps its old value.
    if (!over && IsZero(closest)) {
        SetPosition(target);
        return;
    }
    const Vector3 ground = GetGroundHeight(closest);
    _hitPosition = ground;
    SetPosition(Vector3(closest.x, ground.y, closest.z));
}

}  // namespace Kestrune::Navigation

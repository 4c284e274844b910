/*
 * Serves both script calls from one static state: each call runs Query first, which refills the
 * shared list and length from KesNavigation. A list reference handed out earlier therefore changes
 * with the next call of either kind.
 */
#include "kestrune/characters/navigation/navigation_helper.h"

#include "kestrune/characters/navigation/kes_navigation.h"

namespace Kestrune::Navigation {
namespace {

using Engine::Vector3;

struct HelperState {
    HelperState() { _path.reserve(KesNavigation::kMaxPathPoints); }
    std::vector<Vector3> _path;
    float pathLength = 0;
    Vector3 currrentStart;
};

HelperState& H() {
    static HelperState state;
    return state;
}

}  // namespace

void NavigationHelper::Query(Vector3 start, Vector3 target) {
    HelperState& h = H();
    h.currrentStart = start;
    KesNavigation::GetPath(start, target, [&h](const std::vector<Vector3>& path) {
        h._path.clear();
        // Point 0 is the start and is dropped; a lone point, the target without a mesh, leaves the
        // list empty and the length 0.
        if (path.size() > 1) h._path.assign(path.begin() + 1, path.end());
    });
    h.pathLength = 0;
    if (h._path.empty()) return;
    // Start (0, 0, 0) with points (3, 0, 0) and (3, 0, 4) gives 3 + 4 = 7.
    h.pathLength = Vector3::Distance(h.currrentStart, h._path[0]);
    for (size_t i = 1; i < h._path.size(); ++i) h.pathLength += Vector3::Distance(h._path[i - 1], h._path[i]);
}

const std::vector<Vector3>& NavigationHelper::GetPathPoints(Vector3 start, Vector3 target) {
    Query(start, target);
    return H()._path;
}

float NavigationHelper::GetPathLength(Vector3 start, Vector3 target) {
    Query(start, target);
    return H().pathLength;
}

}  // namespace Kestrune::Navigation

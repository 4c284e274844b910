/*
 * Answers the C calls from one global mesh state and fixed global buffers. LoadNavMesh puts the
 * state in place; the path, ray and height queries snap positions to polygons through Nearest, run
 * Detour and return the address of g_path or g_point, so a later query using the same buffer
 * overwrites the result. Without a state each call returns a fallback or does nothing.
 */
#include "kestrune/characters/navigation_module/recast_navigation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "kestrune/characters/navigation_module/navmesh_state.h"
#include "kestrune/characters/navmesh_file/navmesh_file.h"

namespace {

using Kestrune::Navigation::NavMeshState;

constexpr int kMaxPathPoints = 256;

std::unique_ptr<NavMeshState> g_state;
float g_path[kMaxPathPoints * 3];
float g_point[3];
dtPolyRef g_polys[kMaxPathPoints];

void Copy3(float* dst, const float* src) {
    std::memcpy(dst, src, 3 * sizeof(float));
}

bool Finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Non-finite positions find no polygon.
dtPolyRef Nearest(const float* pos, float* nearest, bool* over = nullptr) {
    // The nearest point may be left unwritten when the result is 0, so callers read it only after
    // checking the reference.
    if (over) *over = false;
    if (!Finite3(pos)) return 0;
    dtPolyRef ref = 0;
    bool isOver = false;
    // Finding no polygon in the search box is a success for Detour and leaves ref at 0.
    if (dtStatusFailed(g_state->query().findNearestPoly(pos, NavMeshState::kQueryExtents, &g_state->filter(),
                                                        &ref, nearest, &isOver)))
        ref = 0;
    if (over) *over = ref != 0 && isOver;
    return ref;
}

}  // namespace

int32_t LoadNavMesh(const char* path) {
    if (!path) return 0;
    try {
        const auto file = Kestrune::Navigation::ReadNavMeshFile(Kestrune::Navigation::ReadFileBytes(path));
        // Assigned only after Build returns, so a failed load keeps the previous mesh. A
        // successful one destroys it, along with its obstacles.
        g_state = NavMeshState::Build(file);
        return 1;
    } catch (const std::exception& e) {
        // Exceptions end here because they must not cross the C interface.
        std::fprintf(stderr, "RecastNavigation: %s: %s\n", path, e.what());
        return 0;
    }
}

void TileCacheUpdate() {
    if (!g_state) return;
    bool upToDate = false;
    // One update does a limited share of the work, so it is repeated until the cache reports it is
    // done. The cap bounds the time of one call; what remains waits for the next.
    for (int i = 0; i < 1024 && !upToDate; ++i)
        if (dtStatusFailed(g_state->cache().update(0, &g_state->mesh(), &upToDate))) break;
}

float* FindPath(const float* start, const float* end, int32_t* count) {
    *count = 0;
    // Only point 0 is cleared; later points may hold an older path, so callers must go by the
    // count.
    std::memset(g_path, 0, 3 * sizeof(float));
    if (!g_state) return g_path;
    float sp[3], ep[3];
    const dtPolyRef startRef = Nearest(start, sp);
    const dtPolyRef endRef = Nearest(end, ep);
    if (!startRef || !endRef || !Finite3(end)) return g_path;
    int polys = 0;
    dtNavMeshQuery& q = g_state->query();
    const dtStatus status =
        q.findPath(startRef, endRef, sp, ep, &g_state->filter(), g_polys, &polys, kMaxPathPoints);
    if (dtStatusFailed(status) || polys == 0) return g_path;
    // When the end cannot be reached, the polygons stop short of it. The end point is moved onto
    // the last one, so that the straight path finishes there.
    if (g_polys[polys - 1] != endRef)
        q.closestPointOnPoly(g_polys[polys - 1], ep, ep, nullptr);  // partial path
    int points = 0;
    if (dtStatusFailed(
            q.findStraightPath(sp, ep, g_polys, polys, g_path, nullptr, nullptr, &points, kMaxPathPoints)) ||
        points == 0) {
        // The failed call may already have written points, so point 0 is zeroed again.
        std::memset(g_path, 0, 3 * sizeof(float));
        return g_path;
    }
    *count = points;
    return g_path;
}

float* FindRaycastPath(const float* start, const float* end, int32_t* isLine, int32_t* isHit) {
    *isLine = 0;
    *isHit = 0;
    // Set first, so that each early return hands back the start as it was given, not snapped to
    // the mesh.
    Copy3(g_point, start);
    if (!g_state) return g_point;
    float sp[3];
    const dtPolyRef startRef = Nearest(start, sp);
    if (!startRef || !Finite3(end)) return g_point;
    float t = 0, normal[3];
    int visited = 0;
    if (dtStatusFailed(g_state->query().raycast(startRef, sp, end, &g_state->filter(), &t, normal, g_polys,
                                                &visited, kMaxPathPoints)))
        return g_point;
    // Detour reports FLT_MAX when the ray meets no wall before the end.
    if (t == FLT_MAX) {
        *isLine = 1;
        return g_point;
    }
    *isHit = 1;
    // With x going from 2 to 10 and t = 0.25 the hit is at 2 + 8 * 0.25 = 4. The height is
    // interpolated as well, not sampled from the mesh.
    for (int i = 0; i < 3; ++i) g_point[i] = sp[i] + (end[i] - sp[i]) * t;
    return g_point;
}

float* GetNearestPolyHeight(const float* pos, int32_t* isOverPoly) {
    *isOverPoly = 0;
    std::memset(g_point, 0, sizeof g_point);
    if (!g_state) return g_point;
    bool over = false;
    float nearest[3];
    if (Nearest(pos, nearest, &over)) {
        Copy3(g_point, nearest);
        *isOverPoly = over ? 1 : 0;
    }
    return g_point;
}

// An obstacle is at most as large as the mesh: a larger box would make the cache visit tiles far
// beyond the grid.
uint32_t AddTempObstacle(const float* center, const float* halfExtents, float yRadians) {
    if (!g_state || !Finite3(center) || !Finite3(halfExtents) || !std::isfinite(yRadians)) return 0;
    float extents[3];
    // On a grid of extent 144, a half extent of -2 becomes 2 and one of 500 becomes 144.
    for (int i = 0; i < 3; ++i)
        extents[i] = std::clamp(std::fabs(halfExtents[i]), 0.0f, g_state->gridExtent());
    dtObstacleRef ref = 0;
    // This only queues the obstacle; the mesh changes when TileCacheUpdate runs. A full queue or
    // obstacle pool makes it fail.
    if (dtStatusFailed(g_state->cache().addBoxObstacle(center, extents, yRadians, &ref))) return 0;
    return ref;
}

void RemoveTempObstacle(uint32_t obstacle) {
    // Removal is queued in the same way, and 0 stands for no obstacle.
    if (g_state && obstacle != 0) g_state->cache().removeObstacle(obstacle);
}

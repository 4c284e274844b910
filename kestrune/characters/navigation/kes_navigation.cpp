/*
 * Gives the game static path, height, ray and obstacle functions on top of one navigation module.
 * A single state holds the module, the loaded flag, the scratch arrays passed to it and the
 * obstacle references. Until Initialize succeeds, the queries act as if the way were free and
 * obstacles are not added. The state has no lock, so calls must not overlap between threads.
 */
#include "kestrune/characters/navigation/kes_navigation.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "engine/log/debug.h"

namespace Kestrune::Navigation {
namespace {

using Engine::Vector3;

struct State {
    State() { resultList.reserve(KesNavigation::kMaxPathPoints + 1); }

    std::unique_ptr<INavigationModule> module;
    bool isLoadNavMeshData = false;
    int32_t isOverPoly = 0, isLine = 0, isHit = 0;
    float pathResult[KesNavigation::kMaxPathPoints * 3] = {};
    float start[3] = {}, end[3] = {}, temp[3] = {}, center[3] = {}, halfLength[3] = {};
    // Indexed by the key given to callers; a reference of 0 marks a free slot.
    std::array<uint32_t, KesNavigation::kObstacleSlots> obstacleRefs{};
    int pathResultCount = 0;
    std::vector<Vector3> resultList;
};

State& S() {
    static State state;
    return state;
}

// Creates the native module on first need, unless SetModule supplied one. Setting a null module
// therefore leads back to the native one.
INavigationModule& Module() {
    State& s = S();
    if (!s.module) s.module = std::make_unique<NativeNavigationModule>();
    return *s.module;
}

void ToTriple(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromTriple(const float* p) {
    return p ? Vector3(p[0], p[1], p[2]) : Vector3();
}

}  // namespace

void KesNavigation::Initialize(const std::string& path) {
    State& s = S();
    // Lowered before loading, so a load that returns 0 or throws a standard exception leaves the
    // fallback answers in force, even if an earlier mesh was loaded.
    s.isLoadNavMeshData = false;
    bool loaded = false;
    try {
        loaded = Module().LoadNavMesh(path.c_str()) != 0;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
    if (!loaded) {
        Engine::Debug::LogError("Load NavMesh : " + path + " Fail!!");
        return;
    }
    s.isLoadNavMeshData = true;
    s.obstacleRefs.fill(0);
}

void KesNavigation::Update() {
    if (S().isLoadNavMeshData) Module().TileCacheUpdate();
}

// The returned list is the shared one and the next call overwrites it, so a caller that keeps a
// path must copy it.
const std::vector<Vector3>& KesNavigation::GetPath(Vector3 start, Vector3 target) {
    State& s = S();
    s.resultList.clear();
    if (!s.isLoadNavMeshData) {
        s.resultList.push_back(target);
        return s.resultList;
    }
    ToTriple(start, s.start);
    ToTriple(target, s.end);
    int32_t count = 0;
    const float* points = Module().FindPath(s.start, s.end, &count);
    // Copies the whole buffer whatever the count is, so the module must return room for
    // kMaxPathPoints triples, not just the points it found.
    if (points)
        std::memcpy(s.pathResult, points, sizeof s.pathResult);
    else
        std::memset(s.pathResult, 0, sizeof s.pathResult);
    s.pathResultCount = std::clamp<int32_t>(count, 0, kMaxPathPoints);
    s.resultList.push_back(start);
    // A first point of exactly zero is taken as no path. Otherwise it is skipped in favour of the
    // caller's own start: a count of 3 gives start, point 1, point 2.
    if (s.pathResult[0] != 0 || s.pathResult[1] != 0 || s.pathResult[2] != 0) {
        for (int i = 1; i < s.pathResultCount; ++i) s.resultList.push_back(FromTriple(&s.pathResult[i * 3]));
    } else {
        Vector3 hitPoint;
        // Without a path the list ends at the ray's point, or at start again when the module
        // reports no hit.
        IsStraightThrough(start, target, hitPoint);
        s.resultList.push_back(hitPoint);
    }
    return s.resultList;
}

bool KesNavigation::GetHeight(Vector3 position, Vector3& polyClosestPoint) {
    State& s = S();
    if (!s.isLoadNavMeshData) {
        polyClosestPoint = position;
        return true;
    }
    s.isOverPoly = 0;
    ToTriple(position, s.temp);
    // The nearest point is written even when the result is false; the return value only tells
    // whether the position lies over a polygon.
    polyClosestPoint = FromTriple(Module().GetNearestPolyHeight(s.temp, &s.isOverPoly));
    return s.isOverPoly != 0;
}

bool KesNavigation::IsStraightThrough(Vector3 start, Vector3 target, Vector3& hitPoint) {
    State& s = S();
    if (!s.isLoadNavMeshData) {
        hitPoint = target;
        return true;
    }
    s.isLine = 0;
    s.isHit = 0;
    ToTriple(start, s.start);
    ToTriple(target, s.end);
    const Vector3 point = FromTriple(Module().FindRaycastPath(s.start, s.end, &s.isLine, &s.isHit));
    hitPoint = s.isHit != 0 ? point : start;
    return s.isLine != 0;
}

// Returns the slot index as the key, so 0 is a valid key and failure has to be tested against
// kNoObstacle. It fails without a mesh, with all slots taken, or when the module returns 0, in
// which case the slot stays free.
int KesNavigation::AddObstacle(Vector3 position, Vector3 scale, float yRotation) {
    State& s = S();
    if (!s.isLoadNavMeshData) return kNoObstacle;
    const auto slot = std::find(s.obstacleRefs.begin(), s.obstacleRefs.end(), 0u);
    if (slot == s.obstacleRefs.end()) return kNoObstacle;
    ToTriple(position, s.center);
    ToTriple(scale, s.halfLength);
    const uint32_t ref = Module().AddTempObstacle(s.center, s.halfLength, yRotation * kDegreesToRadians);
    if (ref == 0) return kNoObstacle;
    *slot = ref;
    return static_cast<int>(slot - s.obstacleRefs.begin());
}

// Ignores kNoObstacle, so the result of a failed add can be passed in unchecked; other keys out of
// range throw once a mesh is loaded. The slot is reused afterwards, so an old key may come to mean
// a different obstacle.
void KesNavigation::RemoveObstacle(int key) {
    State& s = S();
    if (!s.isLoadNavMeshData || key == kNoObstacle) return;
    if (key < 0 || key >= kObstacleSlots)
        throw std::out_of_range("KesNavigation.RemoveObstacle: key " + std::to_string(key) +
                                " is outside 0.." + std::to_string(kObstacleSlots - 1));
    Module().RemoveTempObstacle(s.obstacleRefs[key]);
    s.obstacleRefs[key] = 0;
}

bool KesNavigation::IsLoadNavMeshData() {
    return S().isLoadNavMeshData;
}

// The references belong to the replaced module, so they are dropped, and Initialize must be called
// again before the new one is used.
void KesNavigation::SetModule(std::unique_ptr<INavigationModule> module) {
    State& s = S();
    s.module = std::move(module);
    s.isLoadNavMeshData = false;
    s.obstacleRefs.fill(0);
}

uint32_t KesNavigation::ObstacleReference(int key) {
    if (key < 0 || key >= kObstacleSlots) return 0;
    return S().obstacleRefs[key];
}

}  // namespace Kestrune::Navigation

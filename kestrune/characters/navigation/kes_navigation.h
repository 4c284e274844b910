#pragma once
// KesNavigation: the one bridge to the native navigation module. It loads a scene's mesh, converts
// between engine vectors and the module's float triples, copies the module's results into buffers
// made once, keeps the 128 obstacle slots, and answers with fixed fallbacks while no mesh is loaded
// (see docs/NAVIGATION.md). Static state, main thread only; queries allocate nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "kestrune/characters/navigation/navigation_module.h"

namespace Kestrune::Navigation {

class KesNavigation {
public:
    KesNavigation() = delete;

    static constexpr int kMaxPathPoints = 256;
    static constexpr int kObstacleSlots = 128;
    static constexpr int kNoObstacle = -1;  // the key of "nothing added"
    static constexpr float kDegreesToRadians = 0.017453292f;

    // Loads the mesh file; a failure logs "Load NavMesh : <path> Fail!!" (after the error that
    // caused it) and leaves no mesh loaded. A successful load frees every obstacle slot: the
    // references of the previous mesh mean nothing to the new one.
    static void Initialize(const std::string& path);
    // Applies pending obstacle changes (the scripts call it; the framework does not).
    static void Update();
    // The path from start to target, point 0 being start. Without a mesh: target only. Without a
    // path on the mesh: start and the point where the straight line from start is blocked (start
    // itself when nothing blocks it). The list is shared: it is overwritten by the next call.
    static const std::vector<Engine::Vector3>& GetPath(Engine::Vector3 start, Engine::Vector3 target);
    template <class Handler>
    static void GetPath(Engine::Vector3 start, Engine::Vector3 target, Handler&& handler) {
        const std::vector<Engine::Vector3>& path = GetPath(start, target);
        handler(path);
    }
    // Whether the position lies over the mesh, and the nearest mesh point ((0, 0, 0) when none is
    // near). Without a mesh: true and the position itself.
    static bool GetHeight(Engine::Vector3 position, Engine::Vector3& polyClosestPoint);
    // Whether the straight line on the mesh reaches target; hitPoint where it is blocked (start
    // when it is not). Without a mesh: true and target.
    static bool IsStraightThrough(Engine::Vector3 start, Engine::Vector3 target, Engine::Vector3& hitPoint);
    // A box obstacle of half extents `scale` turned by yRotation degrees: its key 0..127, or
    // kNoObstacle when nothing was added (no mesh, every slot taken, or the module refused it).
    static int AddObstacle(Engine::Vector3 position, Engine::Vector3 scale, float yRotation);
    // Removes the obstacle of a key. kNoObstacle and calls without a mesh do nothing; any other
    // key outside 0..127 throws std::out_of_range.
    static void RemoveObstacle(int key);
    static bool IsLoadNavMeshData();

    // The module the bridge calls; by default the native module "RecastNavigation". Replacing it
    // (null restores the default) also forgets the loaded mesh and the obstacle slots.
    static void SetModule(std::unique_ptr<INavigationModule> module);
    // The module's reference in a slot (0 for a free slot).
    static uint32_t ObstacleReference(int key);
};

}  // namespace Kestrune::Navigation

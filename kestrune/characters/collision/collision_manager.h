#pragma once
// CollisionManager: hit tests of one attacker against many targets with a ring, a rectangle or a
// sector. A request of fewer than kParallelTargets targets is tested at once, in place over the
// caller's arrays (nothing is copied per target); a larger one copies the targets and their
// collider infos into a pooled request and starts a parallel job (oneTBB). The per-frame Update
// hands each finished request's hits to its callback on the main thread, newest request first.
// Hits come in target order.
//
// The callback gets an array rented from a shared pool (possibly longer than the hits; entries
// past them are empty records) and the hit count; the array is valid during the call only.
#include <tbb/task_group.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/vector3.h"
#include "kestrune/characters/collision/collision_shapes.h"
#include "kestrune/characters/collision/collision_types.h"
#include "kestrune/core/base/mono_singleton.h"

namespace Kestrune::CollisionDetection {

using CollisionCallback = std::function<void(std::span<const CollisionResult> results, int count)>;

enum class CollisionShape : uint8_t { Circle, Rectangle, Sector };

class CollisionManager : public MonoSingleton<CollisionManager> {
public:
    ~CollisionManager() override;

    // colliderInfos[i] describes targets[i]; it must have at least as many entries as there are
    // targets, and the callback must be set: otherwise std::invalid_argument, nothing scheduled.
    void ScheduleCircleJob(std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                           const CollisionAttacker& attacker, std::span<const Engine::Vector3> targets,
                           CollisionCallback completeCallback);
    void ScheduleRectangleJob(std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                              const CollisionAttacker& attacker, std::span<const Engine::Vector3> targets,
                              CollisionCallback completeCallback);
    void ScheduleSectorJob(std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                           const CollisionAttacker& attacker, std::span<const Engine::Vector3> targets,
                           CollisionCallback completeCallback);
    void Schedule(CollisionShape shape, std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                  const CollisionAttacker& attacker, std::span<const Engine::Vector3> targets,
                  CollisionCallback completeCallback);

    // Delivers every finished request; unfinished ones wait for a later frame.
    void Update() override;
    // Waits for every pending request and delivers it.
    void CompleteAll();
    int pendingCount() const { return static_cast<int>(jobs.size()); }

    // Requests with at least this many targets run on the workers.
    static constexpr size_t kParallelTargets = 4096;

    // The job body: a hit flag per target (infos[i] describes targets[i]), in parallel batches or
    // in one loop.
    static void RunParallel(CollisionShape shape, const CollisionAttacker& attacker, CollisionParam param,
                            std::span<const Engine::Vector3> targets, std::span<const ColliderInfo> infos,
                            std::span<uint8_t> hits);
    static void RunSequential(CollisionShape shape, const CollisionAttacker& attacker, CollisionParam param,
                              std::span<const Engine::Vector3> targets, std::span<const ColliderInfo> infos,
                              std::span<uint8_t> hits);

private:
    struct CollisionTask {
        CollisionShape shape = CollisionShape::Circle;
        CollisionAttacker attacker;
        CollisionParam param;
        std::vector<Engine::Vector3> targets;  // copies, for a job on the workers only
        std::vector<ColliderInfo> infos;
        std::vector<uint8_t> hits;
        std::vector<CollisionResult> results;
        CollisionCallback completeCallback;
        tbb::task_group jobHandle;
        bool onWorkers = false;  // the job runs on the workers (else it was answered at once)
        std::atomic<bool> done{false};
    };

    void Deliver(std::unique_ptr<CollisionTask> task);

    std::vector<std::unique_ptr<CollisionTask>> jobs;
    std::vector<std::unique_ptr<CollisionTask>> _idleTasks;
};

// The shared pool of delivered arrays: sizes are powers of two from 16 (0 for no hits).
class CollisionResultPool {
public:
    static std::vector<CollisionResult> Rent(size_t minimumLength);
    static void Return(std::vector<CollisionResult>&& array);  // clears the contents
    // The same for an array whose entries past `used` are still empty (cleared up to `used`).
    static void Return(std::vector<CollisionResult>&& array, size_t used);
};

}  // namespace Kestrune::CollisionDetection

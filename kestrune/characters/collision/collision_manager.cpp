/*
 * Tests one attacker against many targets and hands the hits to a callback. Schedule queues a
 * request in jobs and either answers it at once or starts a worker job on copies; both paths set
 * done, and a later Update moves the request to Deliver, which rents an array, calls back and
 * returns the array. Delivered requests go to _idleTasks, so a later Schedule reuses their
 * vectors. jobs, _idleTasks and the result pool have no lock, so Schedule, Update and CompleteAll
 * belong on one thread; a worker job touches just its own request.
 */
#include "kestrune/characters/collision/collision_manager.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/log/debug.h"

namespace Kestrune::CollisionDetection {
namespace {

// Targets per batch of the parallel job.
constexpr size_t kItemsPerBatch = 256;

// A view of one request: it owns nothing but param, so the attacker and both arrays must outlive
// the test. infos is cut to the length of targets, so one index serves both.
struct Request {
    const CollisionAttacker& attacker;
    CollisionParam param;
    std::span<const Engine::Vector3> targets;
    std::span<const ColliderInfo> infos;
};

// Tests the half-open index range [begin, end). Batches write separate bytes of hits, so they need
// no lock between them.
template <class Shape>
void CheckRange(const Request& q, std::span<uint8_t> hits, size_t begin, size_t end) {
    const Shape shape{};
    for (size_t i = begin; i < end; ++i)
        hits[i] = shape.CheckRange(q.attacker, q.param, q.targets[i], q.infos[i]) ? 1 : 0;
}

template <class Shape>
void RunShape(bool parallel, const Request& q, std::span<uint8_t> hits) {
    if (!parallel) return CheckRange<Shape>(q, hits, 0, q.targets.size());
    // parallel_for returns after the last batch, which is why the lambda may capture by reference.
    // Ranges of up to 256 targets are not split further.
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, q.targets.size(), kItemsPerBatch),
        [&](const tbb::blocked_range<size_t>& r) { CheckRange<Shape>(q, hits, r.begin(), r.end()); });
}

// The shape is chosen once per request, so the loops below run with a fixed shape type and no
// choice per target.
void Run(bool parallel, CollisionShape shape, const Request& q, std::span<uint8_t> hits) {
    switch (shape) {
        case CollisionShape::Circle:
            return RunShape<CircleCollision>(parallel, q, hits);
        case CollisionShape::Rectangle:
            return RunShape<RectangleCollision>(parallel, q, hits);
        case CollisionShape::Sector:
            return RunShape<SectorCollision>(parallel, q, hits);
    }
}

// The hits of a small request, tested in place and appended in target order.
template <class Shape>
void CollectShape(const Request& q, std::vector<CollisionResult>& results) {
    const Shape shape{};
    for (size_t i = 0; i < q.targets.size(); ++i)
        if (shape.CheckRange(q.attacker, q.param, q.targets[i], q.infos[i]))
            results.push_back({q.infos[i].roleKind, q.infos[i].roleID});
}

// Counterpart of Run for requests answered inside Schedule: it appends hits directly and needs no
// flag array.
void Collect(CollisionShape shape, const Request& q, std::vector<CollisionResult>& results) {
    switch (shape) {
        case CollisionShape::Circle:
            return CollectShape<CircleCollision>(q, results);
        case CollisionShape::Rectangle:
            return CollectShape<RectangleCollision>(q, results);
        case CollisionShape::Sector:
            return CollectShape<SectorCollision>(q, results);
    }
}

// Buckets of idle arrays by length 16, 32, ... 2^31 (bucket 0 also serves empty requests).
struct ResultPoolState {
    std::array<std::vector<std::vector<CollisionResult>>, 28> buckets;
};
// Created on the first call and shared by all users of the pool.
ResultPoolState& ResultPool() {
    static ResultPoolState pool;
    return pool;
}
// Rounds up to a power of two, at least 16, and takes its exponent less 4. For 100: rounded to
// 128, which is 2^7, so bucket 3, whose arrays hold 16 << 3 = 128 entries.
size_t BucketOf(size_t length) {
    const size_t rounded = std::bit_ceil(std::max<size_t>(length, 16));
    return static_cast<size_t>(std::countr_zero(rounded)) - 4;
}

}  // namespace

std::vector<CollisionResult> CollisionResultPool::Rent(size_t minimumLength) {
    if (minimumLength == 0) return {};
    const size_t bucket = BucketOf(minimumLength);
    // at() throws std::out_of_range for a length above 2^31, which has no bucket.
    auto& idle = ResultPool().buckets.at(bucket);
    // Idle arrays keep their full size and were cleared on return, so one can be handed out as it
    // is.
    if (!idle.empty()) {
        std::vector<CollisionResult> array = std::move(idle.back());
        idle.pop_back();
        return array;
    }
    return std::vector<CollisionResult>(size_t{16} << bucket);
}

void CollisionResultPool::Return(std::vector<CollisionResult>&& array) {
    Return(std::move(array), array.size());
}

void CollisionResultPool::Return(std::vector<CollisionResult>&& array, size_t used) {
    if (array.empty()) return;
    // min keeps the fill inside the array when used is larger than its size.
    std::fill(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(std::min(used, array.size())),
              CollisionResult{});
    const size_t bucket = BucketOf(array.size());
    // Rent hands out exact bucket sizes, so an array of, say, 100 entries is dropped here; in
    // bucket 3 it would be shorter than the 128 entries a renter may count on.
    if ((size_t{16} << bucket) != array.size()) return;  // not one of ours
    ResultPool().buckets.at(bucket).push_back(std::move(array));
}

// The workers hold raw pointers to the tasks, so their jobs must end before the tasks are freed.
// Requests still pending are dropped without a callback.
CollisionManager::~CollisionManager() {
    for (auto& task : jobs)
        if (task->onWorkers) task->jobHandle.wait();
}

// Blocks until the flags are written. infos and hits must each have at least targets.size()
// entries.
void CollisionManager::RunParallel(CollisionShape shape, const CollisionAttacker& attacker,
                                   CollisionParam param, std::span<const Engine::Vector3> targets,
                                   std::span<const ColliderInfo> infos, std::span<uint8_t> hits) {
    Run(true, shape, {attacker, param, targets, infos.first(targets.size())}, hits);
}

void CollisionManager::RunSequential(CollisionShape shape, const CollisionAttacker& attacker,
                                     CollisionParam param, std::span<const Engine::Vector3> targets,
                                     std::span<const ColliderInfo> infos, std::span<uint8_t> hits) {
    Run(false, shape, {attacker, param, targets, infos.first(targets.size())}, hits);
}

void CollisionManager::ScheduleCircleJob(std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                                         const CollisionAttacker& attacker,
                                         std::span<const Engine::Vector3> targets,
                                         CollisionCallback completeCallback) {
    Schedule(CollisionShape::Circle, colliderInfos, param, attacker, targets, std::move(completeCallback));
}

void CollisionManager::ScheduleRectangleJob(std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                                            const CollisionAttacker& attacker,
                                            std::span<const Engine::Vector3> targets,
                                            CollisionCallback completeCallback) {
    Schedule(CollisionShape::Rectangle, colliderInfos, param, attacker, targets, std::move(completeCallback));
}

void CollisionManager::ScheduleSectorJob(std::span<const ColliderInfo> colliderInfos, CollisionParam param,
                                         const CollisionAttacker& attacker,
                                         std::span<const Engine::Vector3> targets,
                                         CollisionCallback completeCallback) {
    Schedule(CollisionShape::Sector, colliderInfos, param, attacker, targets, std::move(completeCallback));
}

void CollisionManager::Schedule(CollisionShape shape, std::span<const ColliderInfo> colliderInfos,
                                CollisionParam param, const CollisionAttacker& attacker,
                                std::span<const Engine::Vector3> targets,
                                CollisionCallback completeCallback) {
    // Both checks come before any state changes, so a rejected request leaves jobs and _idleTasks
    // as they were.
    if (!completeCallback) throw std::invalid_argument("CollisionManager: the complete callback is missing");
    if (colliderInfos.size() < targets.size())
        throw std::invalid_argument("CollisionManager: " + std::to_string(colliderInfos.size()) +
                                    " collider infos for " + std::to_string(targets.size()) + " targets");

    std::unique_ptr<CollisionTask> task;
    if (!_idleTasks.empty()) {
        task = std::move(_idleTasks.back());
        _idleTasks.pop_back();
    } else {
        task = std::make_unique<CollisionTask>();
    }
    task->shape = shape;
    task->attacker = attacker;
    task->param = param;
    // A reused task still holds the hits of its previous request.
    task->results.clear();
    task->completeCallback = std::move(completeCallback);
    // Relaxed is enough, as no worker knows this task yet; it must be false before the job starts,
    // or Update could deliver the request too early.
    task->done.store(false, std::memory_order_relaxed);
    // The pointer stays valid when jobs grows or shrinks, since the vector moves the unique_ptr
    // and not the task.
    CollisionTask* job = task.get();
    jobs.push_back(std::move(task));

    // Either way the callback runs from Update on the main thread.
    job->onWorkers = targets.size() >= kParallelTargets;
    if (!job->onWorkers) {
        // Waking the workers costs more than these tests: answer now, reading the caller's arrays.
        job->results.reserve(targets.size());
        Collect(shape, {job->attacker, param, targets, colliderInfos.first(targets.size())}, job->results);
        // Marked as done but still queued, so the callback does not run inside Schedule.
        job->done.store(true, std::memory_order_release);
        return;
    }
    // The job outlives the call: it keeps its own copy of the per-target values.
    job->targets.assign(targets.begin(), targets.end());
    job->infos.assign(colliderInfos.begin(),
                      colliderInfos.begin() + static_cast<std::ptrdiff_t>(targets.size()));
    // assign also resets flags left by an earlier request of a reused task.
    job->hits.assign(targets.size(), 0);
    job->results.reserve(targets.size());
    // The lambda captures just the task pointer and reads the task's own copies, so the caller's
    // arrays may go away once Schedule returns.
    job->jobHandle.run([job] {
        RunParallel(job->shape, job->attacker, job->param, job->targets, job->infos, job->hits);
        // Hits are gathered after the parallel part, in one pass by index; this keeps target order
        // however the batches ran.
        for (size_t i = 0; i < job->hits.size(); ++i)
            if (job->hits[i]) job->results.push_back({job->infos[i].roleKind, job->infos[i].roleID});
        // Release pairs with the acquire load in Update: whoever sees true also sees the complete
        // results.
        job->done.store(true, std::memory_order_release);
    });
}

void CollisionManager::Update() {
    // Going backwards keeps the lower indexes valid after an erase. A request that a callback
    // appends lands at or behind the current index and waits for a later Update.
    for (size_t i = jobs.size(); i-- > 0;) {
        // A callback may itself call Update or CompleteAll and shrink jobs, so the index is
        // checked again before use.
        if (i >= jobs.size() || !jobs[i]->done.load(std::memory_order_acquire)) continue;
        std::unique_ptr<CollisionTask> task = std::move(jobs[i]);
        // Taken out of the list before the callback runs, so a nested Update cannot deliver it
        // twice.
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
        Deliver(std::move(task));
    }
}

void CollisionManager::CompleteAll() {
    // Requests answered at once have no job to wait for; Update then finds the done flag set on
    // all of those waited for.
    for (auto& task : jobs)
        if (task->onWorkers) task->jobHandle.wait();
    Update();
}

void CollisionManager::Deliver(std::unique_ptr<CollisionTask> task) {
    // done is set inside the job, slightly before the task group has finished with it; the wait
    // makes the task free for reuse.
    if (task->onWorkers) task->jobHandle.wait();
    const size_t count = task->results.size();
    // With no hits this is an empty array, and the callback still runs, with a count of 0.
    std::vector<CollisionResult> array = CollisionResultPool::Rent(count);
    std::copy(task->results.begin(), task->results.end(), array.begin());
    // Results and callback leave the task before it becomes idle, because the callback may call
    // Schedule and get this very task back.
    CollisionCallback callback = std::move(task->completeCallback);
    task->completeCallback = nullptr;
    _idleTasks.push_back(std::move(task));
    // A std::exception from one callback is logged here, so the remaining requests are still
    // delivered and the array still goes back to the pool.
    try {
        callback(std::span<const CollisionResult>(array), static_cast<int>(count));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    // The callback saw the array as const, so just the first count entries need clearing.
    CollisionResultPool::Return(std::move(array), count);
}

}  // namespace Kestrune::CollisionDetection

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

// Targets per batch of the parallel job; below kParallelTargets the request is answered on the
// calling thread, since waking the workers costs more than the tests themselves.
constexpr size_t kItemsPerBatch = 256;
constexpr size_t kParallelTargets = 4096;

template <class Shape>
void CheckRange(std::span<const CollisionSource> inputs, std::span<uint8_t> hits, size_t begin, size_t end) {
    const Shape shape{};
    for (size_t i = begin; i < end; ++i) hits[i] = shape.CheckRange(inputs[i]) ? 1 : 0;
}

template <class Shape>
void RunShape(bool parallel, std::span<const CollisionSource> inputs, std::span<uint8_t> hits) {
    if (!parallel) return CheckRange<Shape>(inputs, hits, 0, inputs.size());
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, inputs.size(), kItemsPerBatch),
        [&](const tbb::blocked_range<size_t>& r) { CheckRange<Shape>(inputs, hits, r.begin(), r.end()); });
}

void Run(bool parallel, CollisionShape shape, std::span<const CollisionSource> inputs,
         std::span<uint8_t> hits) {
    switch (shape) {
        case CollisionShape::Circle:
            return RunShape<CircleCollision>(parallel, inputs, hits);
        case CollisionShape::Rectangle:
            return RunShape<RectangleCollision>(parallel, inputs, hits);
        case CollisionShape::Sector:
            return RunShape<SectorCollision>(parallel, inputs, hits);
    }
}

// Buckets of idle arrays by length 16, 32, ... 2^31 (bucket 0 also serves empty requests).
struct ResultPoolState {
    std::array<std::vector<std::vector<CollisionResult>>, 28> buckets;
};
ResultPoolState& ResultPool() {
    static ResultPoolState pool;
    return pool;
}
size_t BucketOf(size_t length) {
    const size_t rounded = std::bit_ceil(std::max<size_t>(length, 16));
    return static_cast<size_t>(std::countr_zero(rounded)) - 4;
}

}  // namespace

std::vector<CollisionResult> CollisionResultPool::Rent(size_t minimumLength) {
    if (minimumLength == 0) return {};
    const size_t bucket = BucketOf(minimumLength);
    auto& idle = ResultPool().buckets.at(bucket);
    if (!idle.empty()) {
        std::vector<CollisionResult> array = std::move(idle.back());
        idle.pop_back();
        return array;
    }
    return std::vector<CollisionResult>(size_t{16} << bucket);
}

void CollisionResultPool::Return(std::vector<CollisionResult>&& array) {
    if (array.empty()) return;
    std::fill(array.begin(), array.end(), CollisionResult{});
    const size_t bucket = BucketOf(array.size());
    if ((size_t{16} << bucket) != array.size()) return;  // not one of ours
    ResultPool().buckets.at(bucket).push_back(std::move(array));
}

CollisionManager::~CollisionManager() {
    for (auto& task : jobs)
        if (task->onWorkers) task->jobHandle.wait();
}

void CollisionManager::RunParallel(CollisionShape shape, std::span<const CollisionSource> inputs,
                                   std::span<uint8_t> hits) {
    Run(true, shape, inputs, hits);
}

void CollisionManager::RunSequential(CollisionShape shape, std::span<const CollisionSource> inputs,
                                     std::span<uint8_t> hits) {
    Run(false, shape, inputs, hits);
}

CollisionSource CollisionManager::MakeSource(const CollisionAttacker& attacker, Engine::Vector3 target,
                                             const ColliderInfo& info, CollisionParam param) {
    CollisionSource s;
    s.attackerForward = attacker.forward;
    s.attackerRight = attacker.right;
    s.attackerUp = attacker.up;
    s.attackerPos = attacker.position;
    s.targetPos = target;
    s.roleKind = info.roleKind;
    s.roleID = info.roleID;
    s.attackerHeight = info.attackerHeight;
    s.colliderHeight = info.colliderHeight;
    s.colliderRadius = info.colliderRadius;
    s.param1 = param.param1;
    s.param2 = param.param2;
    return s;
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
    task->inputs.resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        task->inputs[i] = MakeSource(attacker, targets[i], colliderInfos[i], param);
    task->hits.assign(targets.size(), 0);
    task->results.clear();
    task->results.reserve(targets.size());
    task->completeCallback = std::move(completeCallback);
    task->done.store(false, std::memory_order_relaxed);

    CollisionTask* job = task.get();
    jobs.push_back(std::move(task));
    const auto work = [job] {
        if (job->inputs.size() < kParallelTargets)
            RunSequential(job->shape, job->inputs, job->hits);
        else
            RunParallel(job->shape, job->inputs, job->hits);
        for (size_t i = 0; i < job->inputs.size(); ++i)
            if (job->hits[i]) job->results.push_back({job->inputs[i].roleKind, job->inputs[i].roleID});
        job->done.store(true, std::memory_order_release);
    };
    // Either way the callback runs from Update on the main thread.
    job->onWorkers = job->inputs.size() >= kParallelTargets;
    if (job->onWorkers)
        job->jobHandle.run(work);
    else
        work();
}

void CollisionManager::Update() {
    for (size_t i = jobs.size(); i-- > 0;) {
        if (i >= jobs.size() || !jobs[i]->done.load(std::memory_order_acquire)) continue;
        std::unique_ptr<CollisionTask> task = std::move(jobs[i]);
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
        Deliver(std::move(task));
    }
}

void CollisionManager::CompleteAll() {
    for (auto& task : jobs)
        if (task->onWorkers) task->jobHandle.wait();
    Update();
}

void CollisionManager::Deliver(std::unique_ptr<CollisionTask> task) {
    if (task->onWorkers) task->jobHandle.wait();
    const size_t count = task->results.size();
    std::vector<CollisionResult> array = CollisionResultPool::Rent(count);
    std::copy(task->results.begin(), task->results.end(), array.begin());
    CollisionCallback callback = std::move(task->completeCallback);
    task->completeCallback = nullptr;
    _idleTasks.push_back(std::move(task));
    try {
        callback(std::span<const CollisionResult>(array), static_cast<int>(count));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    CollisionResultPool::Return(std::move(array));
}

}  // namespace Kestrune::CollisionDetection

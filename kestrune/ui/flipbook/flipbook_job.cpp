#include "kestrune/ui/flipbook/flipbook_job.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// The TBB library is not instrumented, so ThreadSanitizer does not see its hand-over of a task
// to a worker; these mark it (release by the writer, acquire by the reader).
#define KES_HANDOVER_RELEASE(address) __tsan_release(address)
#define KES_HANDOVER_ACQUIRE(address) __tsan_acquire(address)
#else
#define KES_HANDOVER_RELEASE(address) ((void)(address))
#define KES_HANDOVER_ACQUIRE(address) ((void)(address))
#endif

namespace Kestrune::UI {

void ChangeJob::Execute(size_t i) const {
    const JobData_Static& s = jobDatas[i];
    JobData_Mutable& m = resultDatas[i];
    const float t = m.nowTime + deltaTime;
    if (s.textureCount <= 0 || t < s.interval) {
        m.nowTime = s.textureCount <= 0 ? 0 : t;
        m.changeFlag = false;
        return;
    }
    m.nowTime = t - s.interval;
    const int32_t next = m.index + 1;
    if (next >= s.textureCount) {
        m.index = 0;
        if (m.playTimes > 0) --m.playTimes;
    } else {
        m.index = next;
    }
    m.changeFlag = true;
}

size_t FlipbookGrainSize(size_t items, int workers) {
    // A few whole batches per worker: per-chunk scheduling costs more than a batch of items.
    const size_t chunks = static_cast<size_t>(std::max(workers, 1)) * 2;
    const size_t batches = (items / kFlipbookBatchSize + chunks - 1) / chunks;
    return std::max<size_t>(batches, 1) * kFlipbookBatchSize;
}

void ChangeJob::RunSerial() const {
    for (size_t i = 0; i < resultDatas.size(); ++i) Execute(i);
}

namespace {
// The addresses the hand-overs are marked on (no capture needs reading to find them).
char g_start = 0;
char g_finish = 0;
}  // namespace

struct FlipbookJobHandle::Group {
    tbb::task_group group;
    std::vector<tbb::task_handle> chunks;  // made, then all published and started at once
};

FlipbookJobHandle::FlipbookJobHandle() : group_(std::make_unique<Group>()) {}

FlipbookJobHandle::~FlipbookJobHandle() noexcept {
    Complete();
}

void FlipbookJobHandle::Schedule(const ChangeJob& job) {
    Complete();
    job_ = job;
    running_ = true;
    // The chunks are spawned straight from here (one hand-over, no root task); the main thread
    // runs what is left of them when it completes the job.
    const size_t n = job_.resultDatas.size();
    const size_t grain = FlipbookGrainSize(n, tbb::this_task_arena::max_concurrency());
    Group& g = *group_;
    for (size_t begin = 0; begin < n; begin += grain) {
        const size_t end = std::min(n, begin + grain);
        g.chunks.push_back(g.group.defer([this, begin, end] {
            KES_HANDOVER_ACQUIRE(&g_start);
            for (size_t i = begin; i != end; ++i) job_.Execute(i);
            KES_HANDOVER_RELEASE(&g_finish);
        }));
    }
    KES_HANDOVER_RELEASE(&g_start);
    for (tbb::task_handle& chunk : g.chunks) g.group.run(std::move(chunk));
    g.chunks.clear();
}

void FlipbookJobHandle::Complete() {
    if (!running_) return;
    group_->group.wait();
    KES_HANDOVER_ACQUIRE(&g_finish);
    running_ = false;
}

}  // namespace Kestrune::UI

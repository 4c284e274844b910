#include "kestrune/ui/flipbook/flipbook_job.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>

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

struct FlipbookJobHandle::Group {
    tbb::task_group group;
};

FlipbookJobHandle::FlipbookJobHandle() : group_(std::make_unique<Group>()) {}

FlipbookJobHandle::~FlipbookJobHandle() noexcept {
    Complete();
}

void FlipbookJobHandle::Schedule(const ChangeJob& job) {
    Complete();
    job_ = job;
    running_ = true;
    // One hand-over starts a statically partitioned loop (one piece per worker, no stealing);
    // the main thread takes part when it completes the job.
    const size_t n = job_.resultDatas.size();
    const size_t grain = FlipbookGrainSize(n, tbb::this_task_arena::max_concurrency());
    group_->group.run([this, n, grain] {
        tbb::parallel_for(
            tbb::blocked_range<size_t>(0, n, grain),
            [this](const tbb::blocked_range<size_t>& r) {
                for (size_t i = r.begin(); i != r.end(); ++i) job_.Execute(i);
            },
            tbb::static_partitioner());
    });
}

void FlipbookJobHandle::Complete() {
    if (!running_) return;
    group_->group.wait();
    running_ = false;
}

}  // namespace Kestrune::UI

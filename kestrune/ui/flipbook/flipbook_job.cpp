#include "kestrune/ui/flipbook/flipbook_job.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <new>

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
    const size_t chunks = static_cast<size_t>(std::max(workers, 1)) * 2;
    const size_t quanta = (items / kFlipbookChunkQuantum + chunks - 1) / chunks;
    return std::max<size_t>(quanta, 1) * kFlipbookChunkQuantum;
}

void ChangeJob::RunSerial() const {
    for (size_t i = 0; i < resultDatas.size(); ++i) Execute(i);
}

struct FlipbookJobHandle::Group {
    tbb::task_group group;
    alignas(std::hardware_destructive_interference_size) std::atomic<size_t> next{0};
};

FlipbookJobHandle::FlipbookJobHandle() : group_(std::make_unique<Group>()) {}

FlipbookJobHandle::~FlipbookJobHandle() noexcept {
    Complete();
}

void FlipbookJobHandle::Claim() {
    const size_t n = job_.resultDatas.size();
    for (size_t c; (c = group_->next.fetch_add(1, std::memory_order_relaxed)) < chunks_;) {
        const size_t end = std::min(n, (c + 1) * grain_);
        for (size_t i = c * grain_; i < end; ++i) job_.Execute(i);
    }
}

void FlipbookJobHandle::Schedule(const ChangeJob& job) {
    Complete();
    job_ = job;
    running_ = true;
    const size_t n = job_.resultDatas.size();
    const int workers = tbb::this_task_arena::max_concurrency();
    grain_ = FlipbookGrainSize(n, workers);
    chunks_ = (n + grain_ - 1) / grain_;
    group_->next.store(0, std::memory_order_relaxed);
    // The calling thread claims chunks in Complete, so one task fewer than the workers.
    const size_t helpers = std::min(chunks_, static_cast<size_t>(std::max(workers, 1))) - (chunks_ ? 1 : 0);
    for (size_t h = 0; h < helpers; ++h) group_->group.run([this] { Claim(); });
}

void FlipbookJobHandle::Complete() {
    if (!running_) return;
    Claim();
    group_->group.wait();
    running_ = false;
}

}  // namespace Kestrune::UI

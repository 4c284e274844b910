/*
 * Advances flip-book timers and spreads that work over worker threads in chunks. Schedule copies
 * the job, picks a chunk size and starts the burst; Complete must return before the arrays are
 * read or resized, because the job holds only spans of them.
 */
#include "kestrune/ui/flipbook/flipbook_job.h"

#include <algorithm>

namespace Kestrune::UI {

void ChangeJob::Execute(size_t i) const {
    const JobData_Static& s = jobDatas[i];
    JobData_Mutable& m = resultDatas[i];
    const float t = m.nowTime + deltaTime;
    // An empty sequence never switches, and its timer is held at 0.
    if (s.textureCount <= 0 || t < s.interval) {
        m.nowTime = s.textureCount <= 0 ? 0 : t;
        m.changeFlag = false;
        return;
    }
    // With interval 0.1, a time of 0.09 and a step of 0.25, 0.24 remains, so the next run switches
    // again.
    m.nowTime = t - s.interval;
    const int32_t next = m.index + 1;
    if (next >= s.textureCount) {
        m.index = 0;
        // Only a positive count goes down, so a negative one stays endless.
        if (m.playTimes > 0) --m.playTimes;
    } else {
        m.index = next;
    }
    m.changeFlag = true;
}

size_t FlipbookGrainSize(size_t items, int workers) {
    const size_t chunks = static_cast<size_t>(std::max(workers, 1)) * 2;
    // Both divisions settle the size: 1000 items and 4 workers give 35 quanta over 8 chunks,
    // rounded up to 5, so 140 items per chunk.
    const size_t quanta = (items / kFlipbookChunkQuantum + chunks - 1) / chunks;
    return std::max<size_t>(quanta, 1) * kFlipbookChunkQuantum;
}

void ChangeJob::RunSerial() const {
    for (size_t i = 0; i < resultDatas.size(); ++i) Execute(i);
}

FlipbookJobHandle::~FlipbookJobHandle() noexcept {
    Complete();
}

void FlipbookJobHandle::Schedule(const ChangeJob& job) {
    // The running burst reads job_ and grain_ through this object, so it must end before they are
    // replaced.
    Complete();
    job_ = job;
    running_ = true;
    const size_t n = job_.resultDatas.size();
    const size_t workers = Engine::Jobs::BurstConcurrency();
    grain_ = FlipbookGrainSize(n, static_cast<int>(workers));
    const size_t chunks = (n + grain_ - 1) / grain_;
    burst_.Start(
        [](void* p, size_t c) noexcept {
            auto* self = static_cast<FlipbookJobHandle*>(p);
            const size_t end = std::min(self->job_.resultDatas.size(), (c + 1) * self->grain_);
            for (size_t i = c * self->grain_; i < end; ++i) self->job_.Execute(i);
        },
        this, chunks, workers - 1);
}

void FlipbookJobHandle::Complete() {
    if (!running_) return;
    burst_.Finish();
    running_ = false;
}

}  // namespace Kestrune::UI

#include "kestrune/ui/flipbook/flipbook_job.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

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
    group_->group.run([this] {
        const ChangeJob& work = job_;
        tbb::parallel_for(tbb::blocked_range<size_t>(0, work.resultDatas.size(), kFlipbookBatchSize),
                          [&work](const tbb::blocked_range<size_t>& range) {
                              for (size_t i = range.begin(); i != range.end(); ++i) work.Execute(i);
                          });
    });
}

void FlipbookJobHandle::Complete() {
    if (!running_) return;
    group_->group.wait();
    running_ = false;
}

}  // namespace Kestrune::UI

#pragma once
// The flip-book timing step: one item per sequence, each reading its own fixed record and
// updating its own running record, run in parallel on the TBB workers over flat arrays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace Kestrune::UI {

struct JobData_Static {
    float interval = 0;        // seconds between switches
    int32_t textureCount = 0;  // length of the sequence
};

struct JobData_Mutable {
    float nowTime = 0;        // seconds since the last switch
    int32_t index = 0;        // position shown
    int32_t playTimes = 0;    // full cycles still to play; negative: endless
    bool changeFlag = false;  // the last run switched to a new position
};

struct ChangeJob {
    std::span<const JobData_Static> jobDatas;
    std::span<JobData_Mutable> resultDatas;
    float deltaTime = 0;

    // At most one switch per run; surplus time carries over. Wrapping to 0 counts a cycle.
    void Execute(size_t i) const;
    void RunSerial() const;
};

inline constexpr size_t kFlipbookBatchSize = 7;
// Items per parallel chunk: whole batches, about two chunks per worker.
size_t FlipbookGrainSize(size_t items, int workers);

// A job started on the workers and completed (waited for) on the main thread.
class FlipbookJobHandle {
public:
    FlipbookJobHandle();
    ~FlipbookJobHandle() noexcept;
    void Schedule(const ChangeJob& job);
    void Complete();
    bool Running() const { return running_; }

private:
    struct Group;
    std::unique_ptr<Group> group_;
    ChangeJob job_;
    bool running_ = false;
};

}  // namespace Kestrune::UI

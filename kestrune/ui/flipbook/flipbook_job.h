#pragma once
// The flip-book timing step: one item per sequence, each reading its own fixed record and
// updating its own running record, run in parallel on the oneTBB workers over flat arrays.
#include <tbb/cache_aligned_allocator.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/jobs/burst.h"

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
// Items per chunk of the parallel run: whole batches, and a whole number of cache lines of
// running records (28 x 16 bytes), so two chunks never write one line of a cache-aligned array.
inline constexpr size_t kFlipbookChunkQuantum = 28;
// Items per chunk: about two chunks per worker (the threads that start first take more).
size_t FlipbookGrainSize(size_t items, int workers);

// Running records for the job, cache-line aligned.
using FlipbookResultArray = std::vector<JobData_Mutable, tbb::cache_aligned_allocator<JobData_Mutable>>;

// A job started on the workers and completed (waited for) on the main thread, as one burst
// (engine/jobs/burst.h): the workers claim chunks from Schedule on, and Complete claims the rest on
// the calling thread before it waits, so it never waits for a worker to wake while chunks are left.
class FlipbookJobHandle {
public:
    FlipbookJobHandle() = default;
    ~FlipbookJobHandle() noexcept;
    FlipbookJobHandle(const FlipbookJobHandle&) = delete;
    FlipbookJobHandle& operator=(const FlipbookJobHandle&) = delete;
    void Schedule(const ChangeJob& job);
    void Complete();
    bool Running() const { return running_; }

private:
    Engine::Jobs::Burst burst_;
    ChangeJob job_;
    size_t grain_ = 0;
    bool running_ = false;
};

}  // namespace Kestrune::UI

#include "engine/entities/row_chunks.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>

namespace Engine::Entities {

size_t ParallelWorkers() {
    return static_cast<size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
}

void RowChunks::Cut(size_t chunks) {
    cuts_.resize(chunks + 1);
    cuts_[0] = 0;
    cuts_[chunks] = total_;
    size_t s = 0;
    for (size_t c = 1; c < chunks; ++c) {
        const size_t even = total_ * c / chunks;
        while (spans_[s].first + spans_[s].count <= even) ++s;
        const Span& span = spans_[s];
        const size_t local =
            std::min(span.count, (even - span.first + kRowAlign / 2) / kRowAlign * kRowAlign);
        cuts_[c] = std::max(cuts_[c - 1], span.first + local);
    }
}

void RowChunks::Dispatch(size_t chunks, ChunkBody body, void* context) {
    // One task per further chunk is handed to the workers; every thread, the calling one included
    // (at once, without waiting for a worker to wake), first takes the chunk of its arena slot,
    // then any chunk nobody has claimed. A chunk so stays with one thread from pass to pass (its
    // rows stay in that core's cache), and a late worker finds its chunk done instead of holding
    // up the join. One bit per chunk: at most 64 chunks.
    alignas(64) std::atomic<uint64_t> claimed{0};
    const uint64_t all = chunks >= 64 ? ~uint64_t{0} : (uint64_t{1} << chunks) - 1;
    const auto work = [&claimed, all, chunks, body, context] {
        const auto take = [&](size_t c) {
            const uint64_t bit = uint64_t{1} << c;
            if (!(claimed.fetch_or(bit, std::memory_order_relaxed) & bit)) body(context, c);
        };
        const int slot = tbb::this_task_arena::current_thread_index();
        take(static_cast<size_t>(slot < 0 ? 0 : slot) % chunks);
        for (size_t c = 0; c < chunks && claimed.load(std::memory_order_relaxed) != all; ++c) take(c);
    };
    tbb::task_group group;
    for (size_t h = 1; h < chunks; ++h) group.run(work);
    group.run_and_wait(work);
}

}  // namespace Engine::Entities

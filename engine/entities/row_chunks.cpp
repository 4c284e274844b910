/*
 * Turns a worker count into chunk bounds by splitting the rows evenly, then moving each inner
 * bound to an aligned row of its archetype.
 */
#include "engine/entities/row_chunks.h"

namespace Engine::Entities {

size_t ParallelWorkers() {
    return Jobs::BurstConcurrency();
}

void RowChunks::Cut(size_t chunks) {
    Settle();
    // Only changed bounds are stored (see Clear).
    const auto set = [this](size_t c, size_t v) {
        if (cuts_[c] != v) cuts_[c] = v;
    };
    if (cuts_.size() != chunks + 1) cuts_.resize(chunks + 1);
    set(0, 0);
    set(chunks, total_);
    size_t s = 0;
    for (size_t c = 1; c < chunks; ++c) {
        const size_t even = total_ * c / chunks;
        while (spans_[s].first + spans_[s].count <= even) ++s;
        const Span& span = spans_[s];
        // Nearest multiple of 64, capped at the archetype's end: row 333 of 1000 becomes 320, row
        // 99 of 100 becomes 100.
        const size_t local =
            std::min(span.count, (even - span.first + kRowAlign / 2) / kRowAlign * kRowAlign);
        set(c, std::max(cuts_[c - 1], span.first + local));
    }
}

}  // namespace Engine::Entities

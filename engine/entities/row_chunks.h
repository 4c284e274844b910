#pragma once
// RowChunks: the rows of several archetypes numbered one after the other and cut into at most one
// contiguous chunk per worker, run in one fork/join on oneTBB (the calling thread runs chunks
// too, starting at once). Cuts fall on multiples of kRowAlign rows inside an archetype, so with columns
// aligned to a cache line no two chunks write the same line. The lists keep their memory between runs: a warm
// run allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/entities/archetype.h"

namespace Engine::Entities {

// Rows per chunk below which a pass is not split further (a chunk must outweigh its dispatch).
inline constexpr size_t kParallelGrain = 128;
// At most this many chunks per run (and so threads per pass).
inline constexpr size_t kMaxChunks = 64;
// Chunk cuts are rounded to this many rows of an archetype (a cache line of 1-byte elements).
inline constexpr size_t kRowAlign = 64;

// The worker count of the calling thread's arena (the calling thread included).
size_t ParallelWorkers();

class RowChunks {
public:
    struct Span {
        Archetype* archetype;
        size_t first, count;
        uint32_t passes;  // which passes of a group run over this archetype's rows
    };

    void Clear() {
        spans_.clear();
        total_ = 0;
    }
    // Adds an archetype's rows (an archetype added twice only gains the pass bits).
    void Add(Archetype* archetype, uint32_t passes = 1) {
        const size_t n = archetype->count();
        if (!n) return;
        for (Span& s : spans_)
            if (s.archetype == archetype) {
                s.passes |= passes;
                return;
            }
        spans_.push_back({archetype, total_, n, passes});
        total_ += n;
    }
    size_t total() const { return total_; }

    // visit(span, begin, end) over every row, on up to `workers` threads; on the calling thread
    // alone when fewer than two chunks of `grain` rows result. Returns when all rows are done.
    template <class Visit>
    void Run(Visit&& visit, size_t workers, size_t grain = kParallelGrain) {
        if (total_ == 0) return;
        const size_t chunks = std::min({workers, kMaxChunks, total_ / std::max<size_t>(grain, 1)});
        if (chunks <= 1) return Walk(0, total_, visit);
        Cut(chunks);
        struct Context {
            RowChunks* self;
            std::remove_reference_t<Visit>* visit;
        } context{this, &visit};
        Dispatch(
            chunks,
            [](void* p, size_t c) {
                auto* ctx = static_cast<Context*>(p);
                ctx->self->Walk(ctx->self->cuts_[c], ctx->self->cuts_[c + 1], *ctx->visit);
            },
            &context);
    }

    // Rows [begin, end) of the numbering, one archetype piece at a time.
    template <class Visit>
    void Walk(size_t begin, size_t end, Visit& visit) const {
        if (begin >= end) return;
        size_t s = 0;
        while (spans_[s].first + spans_[s].count <= begin) ++s;
        for (; begin < end; ++s) {
            const Span& span = spans_[s];
            const size_t stop = std::min(end, span.first + span.count);
            visit(span, begin - span.first, stop - span.first);
            begin = stop;
        }
    }

    // The chunk bounds of the last parallel run (chunks + 1 entries).
    const std::vector<size_t>& cuts() const { return cuts_; }
    // Sets the bounds of `chunks` even chunks, each inner cut rounded to kRowAlign in its archetype.
    void Cut(size_t chunks);

private:
    using ChunkBody = void (*)(void* context, size_t chunk);
    static void Dispatch(size_t chunks, ChunkBody body, void* context);

    std::vector<Span> spans_;
    std::vector<size_t> cuts_;
    size_t total_ = 0;
};

}  // namespace Engine::Entities

#pragma once
// RowChunks: the rows of several archetypes numbered one after the other and cut into at most one
// contiguous chunk per worker, run as one burst (engine/jobs/burst.h: the calling thread runs
// chunks too, starting at once). Cuts fall on multiples of kRowAlign rows inside an archetype, so with
// columns aligned to a cache line no two chunks write the same line. The lists keep their memory between
// runs: a warm run allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/entities/archetype.h"
#include "engine/jobs/burst.h"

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
        bool operator==(const Span&) const = default;
    };

    // Clear and Add rebuild the list, storing only what changed: the helpers of a run read it, and
    // a store, even of the same value, would take its cache line from each of them.
    void Clear() {
        adding_ = 0;
        addingTotal_ = 0;
    }
    // Adds an archetype's rows (an archetype added twice only gains the pass bits).
    void Add(Archetype* archetype, uint32_t passes = 1) {
        const size_t n = archetype->count();
        if (!n) return;
        for (size_t i = 0; i < adding_; ++i)
            if (spans_[i].archetype == archetype) {
                if ((spans_[i].passes | passes) != spans_[i].passes) spans_[i].passes |= passes;
                return;
            }
        const Span span{archetype, addingTotal_, n, passes};
        if (adding_ == spans_.size())
            spans_.push_back(span);
        else if (!(spans_[adding_] == span))
            spans_[adding_] = span;
        ++adding_;
        addingTotal_ += n;
    }
    size_t total() const { return addingTotal_; }

    // visit(span, begin, end) over every row, on up to `workers` threads; on the calling thread
    // alone when fewer than two chunks of `grain` rows result. Returns when all rows are done.
    // visit must not throw.
    template <class Visit>
    void Run(Visit&& visit, size_t workers, size_t grain = kParallelGrain) {
        Settle();
        if (total_ == 0) return;
        const size_t chunks = std::min({workers, kMaxChunks, total_ / std::max<size_t>(grain, 1)});
        if (chunks <= 1) return Walk(0, total_, visit);
        Cut(chunks);
        void* const v = const_cast<void*>(static_cast<const void*>(&visit));
        if (visit_ != v) visit_ = v;
        Dispatch(
            chunks,
            [](void* p, size_t c) noexcept {
                const auto* self = static_cast<const RowChunks*>(p);
                self->Walk(self->cuts_[c], self->cuts_[c + 1],
                           *static_cast<std::remove_reference_t<Visit>*>(self->visit_));
            },
            this);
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
    static void Dispatch(size_t chunks, Jobs::ChunkBody body, void* context) {
        Jobs::Burst::Run(body, context, chunks, chunks - 1);
    }
    // Drops the spans not added again since Clear.
    void Settle() {
        if (spans_.size() != adding_) spans_.resize(adding_);
        if (total_ != addingTotal_) total_ = addingTotal_;
    }

    // Read by a run's helpers.
    std::vector<Span> spans_;
    std::vector<size_t> cuts_;
    size_t total_ = 0;
    void* visit_ = nullptr;
    // The calling thread's alone, on a line of its own.
    alignas(64) size_t adding_ = 0;
    size_t addingTotal_ = 0;
};

}  // namespace Engine::Entities

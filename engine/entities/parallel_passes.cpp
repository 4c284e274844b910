/*
 * Merges the added passes into one list of archetype rows, each tagged with a bit per pass, and
 * runs it as one dispatch, or pass by pass when not parallel.
 */
#include "engine/entities/parallel_passes.h"

#include <bit>

namespace Engine::Entities {

void ParallelPasses::Run(bool parallel, size_t grain) {
    // Empties the round on every exit, also when a sequential body throws.
    struct Forget {
        size_t& added;
        ~Forget() { added = 0; }
    } forget{added_};
    if (!parallel) {
        for (size_t i = 0; i < added_; ++i)
            for (const Pass& p = passes_[i]; Archetype * a : p.query->Archetypes())
                if (const size_t n = a->count()) p.rows(p.body, *a, 0, n);
        return;
    }
    chunks_.Clear();
    for (size_t i = 0; i < added_; ++i)
        for (Archetype* a : passes_[i].query->Archetypes()) chunks_.Add(a, uint32_t{1} << i);
    chunks_.Run(
        [this](const RowChunks::Span& span, size_t begin, size_t end) {
            // Takes the lowest bit first to keep the order of adding: bits 0b101 run pass 0, then
            // pass 2.
            for (uint32_t bits = span.passes; bits; bits &= bits - 1) {
                const Pass& p = passes_[static_cast<size_t>(std::countr_zero(bits))];
                p.rows(p.body, *span.archetype, begin, end);
            }
        },
        ParallelWorkers(), grain);
}

}  // namespace Engine::Entities

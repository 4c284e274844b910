#pragma once
// ParallelPasses: several value passes, each over its own query, run in one dispatch. The rows of
// every archetype that one of the passes matches are numbered one after the other and cut into at
// most one chunk per worker; each chunk runs the passes in the order they were added, over its own
// rows (each pass only over the archetypes its query matches). So a frame's passes cost one fork
// and one join instead of one per pass.
//
// Each pass must be per row: it reads and writes only the components of the row it is handed. Row
// r then sees pass 1 before pass 2 exactly as when the passes run one after the other, and the
// result equals that sequential run. Passes are kept by reference until Run, which clears them;
// the lists keep their memory, so a warm frame allocates nothing.
//
//   ParallelPasses passes;                         // kept between frames
//   passes.Add<Speed, Position>(moving, step);     // step(const Speed&, Position&)
//   passes.Add<Yaw>(turning, turn);
//   passes.Run(world.parallelPasses);
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/entities/entity_query.h"
#include "engine/entities/row_chunks.h"

namespace Engine::Entities {

class ParallelPasses {
public:
    static constexpr size_t kMaxPasses = 32;

    template <class... C, class F>
    requires((PlainComponent<C> && !std::is_empty_v<C>)&&...) void Add(EntityQuery& query, F& f) {
        if (added_ == kMaxPasses) throw std::length_error("ParallelPasses: too many passes");
        const Pass pass{&query, const_cast<void*>(static_cast<const void*>(&f)),
                        [](void* body, Archetype& a, size_t begin, size_t end) {
                            EntityQuery::RunRows<C...>(*static_cast<F*>(body), a, begin, end);
                        }};
        // Stored only when it changed: a run's helpers read the list (see RowChunks::Clear).
        if (added_ == passes_.size())
            passes_.push_back(pass);
        else if (!(passes_[added_] == pass))
            passes_[added_] = pass;
        ++added_;
    }
    template <class... C, class F>
    void Add(EntityQuery&, F&&) = delete;  // passes are kept by reference: pass an lvalue

    size_t size() const { return added_; }

    // Runs every pass added since the last Run, in parallel when `parallel` (sequentially in the
    // same order otherwise), and returns when all are done.
    void Run(bool parallel = true, size_t grain = kParallelGrain);

    // The chunk bounds of the last parallel run, in the numbering of its rows.
    const std::vector<size_t>& cuts() const { return chunks_.cuts(); }

private:
    struct Pass {
        EntityQuery* query;
        void* body;
        void (*rows)(void* body, Archetype& a, size_t begin, size_t end);
        bool operator==(const Pass&) const = default;
    };
    std::vector<Pass> passes_;  // the first added_ are this round's
    size_t added_ = 0;
    RowChunks chunks_;
};

}  // namespace Engine::Entities

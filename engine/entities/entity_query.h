#pragma once
// EntityQuery: the entities whose component set holds every type of `all`, at least one of
// `any` (when given) and none of `none`. Matching archetypes are cached and refreshed when new
// archetypes appear.
//
//   ForEach<A, B>(f)          f(Entity, A&, B&): a linear walk; f must not change the world's structure
//   ForEachSafe<A, B>(f)      the same over a snapshot of the entities; f may add, remove or destroy
//                             (each entity is looked up again and skipped when it no longer matches)
//   ForEachParallel<A, B>(f)  f(A&, B&) over value components only, on oneTBB (or sequentially when
//                             `parallel` is false or the pass is small); the rows of all matching
//                             archetypes are cut into at most one contiguous chunk per worker;
//                             returns when every element is done (ParallelPasses runs several
//                             passes in one dispatch)
#include <algorithm>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/entities/archetype.h"
#include "engine/entities/component_types.h"
#include "engine/entities/entity_manager.h"
#include "engine/entities/row_chunks.h"

namespace Engine::Entities {

struct QueryDesc {
    ComponentMask all = 0, any = 0, none = 0;

    template <class... T>
    QueryDesc& All() {
        all |= MaskOfAll<T...>();
        return *this;
    }
    template <class... T>
    QueryDesc& Any() {
        any |= MaskOfAll<T...>();
        return *this;
    }
    template <class... T>
    QueryDesc& None() {
        none |= MaskOfAll<T...>();
        return *this;
    }
    bool Matches(ComponentMask mask) const {
        return (mask & all) == all && (any == 0 || (mask & any) != 0) && (mask & none) == 0;
    }
    bool operator==(const QueryDesc&) const = default;
};

class EntityQuery {
public:
    EntityQuery(EntityManager& manager, const QueryDesc& desc) : manager_(manager), desc_(desc) {}

    const QueryDesc& desc() const { return desc_; }
    const std::vector<Archetype*>& Archetypes() {
        const auto& all = manager_.archetypes();
        for (; seen_ < all.size(); ++seen_)
            if (desc_.Matches(all[seen_]->mask())) matching_.push_back(all[seen_].get());
        return matching_;
    }
    size_t CalculateEntityCount() {
        size_t n = 0;
        for (Archetype* a : Archetypes()) n += a->count();
        return n;
    }
    bool IsEmpty() {
        for (Archetype* a : Archetypes())
            if (a->count()) return false;
        return true;
    }
    bool Matches(Entity e) const {
        auto [a, row] = manager_.Location(e);
        return a && desc_.Matches(a->mask());
    }

    template <class... C, class F>
    requires(!std::is_empty_v<C> && ...) void ForEach(F&& f) {
        for (Archetype* a : Archetypes()) {
            const size_t n = a->count();
            if (!n) continue;
            auto arrays = std::make_tuple(a->template Array<C>()...);
            const Entity* entities = a->entities().data();
            for (size_t i = 0; i < n; ++i) f(entities[i], std::get<C*>(arrays)[i]...);
        }
    }

    template <class... C, class F>
    requires(!std::is_empty_v<C> && ...) void ForEachSafe(F&& f) {
        std::vector<Entity> local;
        std::vector<Entity>& snapshot = depth_ == 0 ? snapshot_ : local;
        snapshot.clear();
        for (Archetype* a : Archetypes())
            snapshot.insert(snapshot.end(), a->entities().begin(), a->entities().end());
        ++depth_;
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        for (size_t i = 0; i < snapshot.size(); ++i) {
            const Entity e = snapshot[i];
            auto [a, row] = manager_.Location(e);
            if (!a || !desc_.Matches(a->mask())) continue;
            f(e, a->template Array<C>()[row]...);
        }
    }

    static constexpr size_t kParallelGrain = Entities::kParallelGrain;

    template <class... C, class F>
    requires((PlainComponent<C> &&
              !std::is_empty_v<C>)&&...) void ForEachParallel(F&& f, bool parallel = true,
                                                              size_t grain = kParallelGrain) {
        // The matching rows of every archetype, numbered one after the other: one dispatch per pass.
        chunks_.Clear();
        for (Archetype* a : Archetypes()) chunks_.Add(a);
        chunks_.Run([&f](const RowChunks::Span& span, size_t begin,
                         size_t end) { RunRows<C...>(f, *span.archetype, begin, end); },
                    parallel ? ParallelWorkers() : 1, grain);
    }

    // f over rows [begin, end) of one archetype, one linear walk over its columns.
    template <class... C, class F>
    static void RunRows(F& f, Archetype& a, size_t begin, size_t end) {
        const auto arrays = std::make_tuple(a.template Array<C>()...);
        for (size_t i = begin; i < end; ++i) f(std::get<C*>(arrays)[i]...);
    }

private:
    EntityManager& manager_;
    QueryDesc desc_;
    std::vector<Archetype*> matching_;
    size_t seen_ = 0;
    std::vector<Entity> snapshot_;
    int depth_ = 0;
    RowChunks chunks_;  // kept between passes, so a warm pass allocates nothing
};

}  // namespace Engine::Entities

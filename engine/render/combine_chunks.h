#pragma once
// CombineChunks: how Mesh::CombineMeshes splits its sources between threads. Chunks hold whole
// sources of about equal vertex counts, and each knows where its first source's vertices and
// indices go in the result. A chunk never shares a source with another, so chunks write disjoint
// ranges (two chunks meet in at most one cache line per array). They run as one burst
// (engine/jobs/burst.h), the calling thread included.
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

#include "engine/jobs/burst.h"

namespace Engine {

struct CombineInstance;

// Vertices per chunk below which a combine is not split further (a chunk must outweigh its dispatch).
inline constexpr size_t kCombineGrain = 8192;
// At most this many chunks per combine.
inline constexpr size_t kMaxCombineChunks = 64;

class CombineChunks {
public:
    struct Bound {
        size_t source;  // the chunk's first source
        size_t vertex;  // where its first vertex goes
        size_t index;   // where its first index goes
    };

    // Splits valid sources (every mesh present, every submesh inside its mesh) holding
    // `vertexTotal` vertices into at most `workers` chunks of at least `grain` vertices; one chunk
    // when fewer would result.
    void Plan(std::span<const CombineInstance> sources, size_t vertexTotal, size_t workers,
              size_t grain = kCombineGrain);
    size_t count() const { return count_; }
    // Chunk c covers sources [bound(c).source, bound(c + 1).source); bound(count()) is the end.
    const Bound& bound(size_t c) const { return bounds_[c]; }

    // body(c) for every chunk; on the calling thread alone for one chunk. Returns when all are done.
    // The body must not throw.
    template <class Body>
    void Run(Body&& body) const {
        if (count_ <= 1) {
            if (count_ == 1) body(size_t{0});
            return;
        }
        Jobs::Burst::Run(
            [](void* p, size_t c) noexcept { (*static_cast<std::remove_reference_t<Body>*>(p))(c); }, &body,
            count_, count_ - 1);
    }

private:
    std::array<Bound, kMaxCombineChunks + 1> bounds_{};
    size_t count_ = 0;
};

}  // namespace Engine

/*
 * Walks the sources once, keeping running vertex and index totals, and opens a chunk when the
 * vertex total reaches the next even share.
 */
#include "engine/render/combine_chunks.h"

#include <algorithm>

#include "engine/render/mesh.h"

namespace Engine {

void CombineChunks::Plan(std::span<const CombineInstance> sources, size_t vertexTotal, size_t workers,
                         size_t grain) {
    // 30000 vertices at grain 8192 with 8 workers want 3 chunks, with shares at 10000 and 20000. A
    // first source of 25000 vertices passes both, so only two chunks result.
    const size_t wanted = std::min({workers, kMaxCombineChunks, vertexTotal / std::max<size_t>(grain, 1)});
    size_t vertex = 0, index = 0, target = 1;
    count_ = 0;
    bounds_[0] = {0, 0, 0};
    for (size_t i = 0; i < sources.size(); ++i) {
        // A chunk starts at the first source at or past each even share of the vertices.
        if (target < wanted && vertex >= vertexTotal * target / wanted && i > bounds_[count_].source) {
            bounds_[++count_] = {i, vertex, index};
            while (target < wanted && vertex >= vertexTotal * target / wanted) ++target;
        }
        const Mesh& m = *sources[i].mesh;
        vertex += static_cast<size_t>(m.vertexCount());
        index += static_cast<size_t>(m.GetSubMesh(sources[i].subMeshIndex).indexCount);
    }
    // The closing bound holds the totals, so the last chunk's end reads like the others.
    bounds_[++count_] = {sources.size(), vertex, index};
}

}  // namespace Engine

#pragma once
// GLCombiner: the "compute" texture combiner. Its kernel "CombineMaps" runs on the CPU over the
// textures' pixels: the atlas is cleared to (0, 0, 0, 0), then for each of the first 10 records
// (the kernel's map slots) channel c of the source (plain white without a texture) is written,
// stretched with point sampling, into the record's rectangle for c (UVRectR, UVRectG, UVRectB,
// UVRectA: x, y, width and height in atlas pixels, origin at the bottom left). A pixel belongs to a
// rectangle when its centre lies inside; later records draw over earlier ones.
#include <span>
#include <utility>
#include <vector>

#include "kestrune/characters/settings/combiners.h"

namespace Kestrune::Character {

class GLCombiner final : public ITextureCombiner {
public:
    static constexpr int MaxMaps = 10;

    bool Combine(std::span<const CombineTextureInfo> sourceInfos,
                 Engine::Ref<Engine::RenderTexture>& combinedTexture) override;

private:
    struct CoveredRect {
        int x0, x1, y0, y1;
    };
    // Clears the atlas pixels that no whole-pixel record rectangle covers (the others are drawn).
    void ClearUncovered(Engine::RenderTexture& atlas, std::span<const CombineTextureInfo> records);

    std::vector<int> _columns;  // per atlas column of a rectangle, its source column (reused)
    std::vector<CoveredRect> _rects;
    std::vector<std::pair<int, int>> _spans;
};

}  // namespace Kestrune::Character

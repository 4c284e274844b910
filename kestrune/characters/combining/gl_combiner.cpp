/*
 * Draws textures into an atlas on the CPU, one record after another. Combine first has
 * ClearUncovered zero the pixels that no whole-pixel rectangle will overwrite, then turns each
 * rectangle into a pixel range with Cover and picks the texels with SourceIndex. Both steps must
 * use Cover on the same records, since a pixel left out by the clear and then not drawn would keep
 * its old content. The member vectors are scratch storage reused between calls, so one combiner
 * must not run two calls at the same time.
 */
#include "kestrune/characters/combining/gl_combiner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/log/debug.h"

namespace Kestrune::Character {
namespace {

// Byte to unit float.
const std::array<float, 256>& UnitTable() {
    // Built on first use. The division is the same as in the plain copy loop of Combine, so both
    // paths give equal floats for equal bytes.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return table;
}

struct PixelRange {
    int begin = 0, end = 0;  // [begin, end)
};

// Atlas pixels whose centre lies inside [start, start + length), clamped to the atlas.
PixelRange Cover(float start, float length, int size) {
    // The negated comparison also catches a NaN length, which yields the empty range.
    if (!(length > 0) || !std::isfinite(start) || !std::isfinite(length)) return {};
    // Pixel p has its centre at p + 0.5, so the first one inside is ceil(start - 0.5): start 0.5
    // with length 2 gives 0 and 2, that is pixels 0 and 1. Because the end uses the same formula,
    // rectangles that share an exact edge neither overlap nor leave a gap. The clamp comes before
    // the cast, since casting a double outside the range of int is undefined.
    const double lo = std::ceil(static_cast<double>(start) - 0.5);
    const double hi = std::ceil(static_cast<double>(start) + length - 0.5);
    return {static_cast<int>(std::clamp(lo, 0.0, static_cast<double>(size))),
            static_cast<int>(std::clamp(hi, 0.0, static_cast<double>(size)))};
}

// The source texel under atlas pixel p of a rectangle (point sampling of a stretched texture).
int SourceIndex(int p, float start, float length, int sourceSize) {
    // Two texels stretched over 4 pixels from 0: pixel 1 gives 1.5 / 4 * 2 = 0.75, texel 0, and
    // pixel 2 gives 1.25, texel 1. The clamp catches rounding at the edges. The length must not be
    // 0, which holds for pixels taken from a non-empty Cover range.
    const double at = (p + 0.5 - start) / length * sourceSize;
    return std::clamp(static_cast<int>(std::floor(at)), 0, sourceSize - 1);
}

bool SameRect(const Engine::Vector4& a, const Engine::Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

void GLCombiner::ClearUncovered(Engine::RenderTexture& atlas, std::span<const CombineTextureInfo> records) {
    const int W = atlas.width(), H = atlas.height();
    _rects.clear();
    for (const CombineTextureInfo& record : records) {
        const CombineUVRect& u = record.UVRect;
        if (!SameRect(u.UVRectR, u.UVRectG) || !SameRect(u.UVRectR, u.UVRectB) ||
            !SameRect(u.UVRectR, u.UVRectA))
            continue;  // a pixel of a split record gets only some of its channels
        const PixelRange xs = Cover(u.UVRectR.x, u.UVRectR.z, W), ys = Cover(u.UVRectR.y, u.UVRectR.w, H);
        if (xs.begin < xs.end && ys.begin < ys.end) _rects.push_back({xs.begin, xs.end, ys.begin, ys.end});
    }
    const Engine::Vector4 clear(0, 0, 0, 0);
    // Each row is swept from left to right over its sorted spans, with x as the first pixel not
    // yet dealt with. In a row of 10 with the spans 2 to 5 and 4 to 8 (ends excluded), pixels 0,
    // 1, 8 and 9 are cleared.
    for (int y = 0; y < H; ++y) {
        _spans.clear();
        for (const CoveredRect& c : _rects)
            if (y >= c.y0 && y < c.y1) _spans.push_back({c.x0, c.x1});
        std::sort(_spans.begin(), _spans.end());
        Engine::Vector4* row = atlas.row(y);
        int x = 0;
        for (const auto& [begin, end] : _spans) {
            if (begin > x) std::fill(row + x, row + begin, clear);
            // The maximum keeps x from moving back when a span ends inside an earlier one.
            x = std::max(x, end);
        }
        if (x < W) std::fill(row + x, row + W, clear);
    }
}

bool GLCombiner::Combine(std::span<const CombineTextureInfo> sourceInfos,
                         Engine::Ref<Engine::RenderTexture>& combinedTexture) {
    Engine::RenderTexture* atlas = combinedTexture.Get();
    if (!atlas) return false;
    atlas->wrapMode = Engine::TextureWrapMode::Repeat;
    const int W = atlas->width(), H = atlas->height();
    const auto& unit = UnitTable();
    const size_t mapCount = std::min(sourceInfos.size(), static_cast<size_t>(MaxMaps));
    if (sourceInfos.size() > mapCount)
        Engine::Debug::LogWarning("GLCombiner: " + std::to_string(sourceInfos.size()) +
                                  " textures, only the first " + std::to_string(MaxMaps) + " are combined");
    // Only the records that get drawn may count as cover; a record past the limit would otherwise
    // leave its pixels uncleared.
    ClearUncovered(*atlas, sourceInfos.first(mapCount));

    for (size_t m = 0; m < mapCount; ++m) {
        const CombineTextureInfo& record = sourceInfos[m];
        const Engine::Texture2D* texture = record.Texture.Get();
        // A texture without a size, or with less data than 4 bytes per texel, is treated like a
        // missing one, so the loops below cannot read past its pixels.
        const bool white = !texture || texture->width() <= 0 || texture->height() <= 0 ||
                           texture->rawData().size() < 4u * texture->width() * texture->height();
        const int tw = white ? 1 : texture->width(), th = white ? 1 : texture->height();
        static const uint8_t kWhite[4] = {255, 255, 255, 255};
        const uint8_t* pixels = white ? kWhite : texture->rawData().data();
        const Engine::Vector4 rects[4] = {record.UVRect.UVRectR, record.UVRect.UVRectG, record.UVRect.UVRectB,
                                          record.UVRect.UVRectA};
        // Four equal rectangles allow whole pixels to be written in one pass. Otherwise each
        // channel gets its own pass and leaves the other three as the clear or earlier records set
        // them.
        const bool allChannels =
            SameRect(rects[0], rects[1]) && SameRect(rects[0], rects[2]) && SameRect(rects[0], rects[3]);
        for (int c = 0; c < (allChannels ? 1 : 4); ++c) {
            const Engine::Vector4 r = rects[c];
            const PixelRange xs = Cover(r.x, r.z, W), ys = Cover(r.y, r.w, H);
            if (xs.begin >= xs.end || ys.begin >= ys.end) continue;
            _columns.resize(static_cast<size_t>(xs.end - xs.begin));
            // These are byte offsets into a source row, worked out once because they are the same
            // for every row of the rectangle.
            for (int x = xs.begin; x < xs.end; ++x) _columns[x - xs.begin] = 4 * SourceIndex(x, r.x, r.z, tw);
            // Columns are non-decreasing: first 0, last tw - 1 and tw of them is a plain copy.
            const bool identityColumns =
                xs.end - xs.begin == tw && _columns.front() == 0 && _columns.back() == 4 * (tw - 1);
            for (int y = ys.begin; y < ys.end; ++y) {
                const uint8_t* source = pixels + static_cast<size_t>(SourceIndex(y, r.y, r.w, th)) * tw * 4;
                Engine::Vector4* out = atlas->row(y) + xs.begin;
                const int* column = _columns.data();
                const int n = xs.end - xs.begin;
                if (allChannels && identityColumns) {
                    for (int i = 0; i < n; ++i) {
                        const uint8_t* px = source + 4 * i;
                        out[i] =
                            Engine::Vector4(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f);
                    }
                } else if (allChannels) {
                    for (int i = 0; i < n; ++i) {
                        const uint8_t* s = source + column[i];
                        out[i] = Engine::Vector4(unit[s[0]], unit[s[1]], unit[s[2]], unit[s[3]]);
                    }
                } else {
                    static constexpr float Engine::Vector4::*kChannels[4] = {
                        &Engine::Vector4::x, &Engine::Vector4::y, &Engine::Vector4::z, &Engine::Vector4::w};
                    const auto channel = kChannels[c];
                    // The member pointer selects the one field to write: c = 2 takes the third
                    // byte of each texel and stores it in z.
                    for (int i = 0; i < n; ++i) out[i].*channel = unit[source[column[i] + c]];
                }
            }
        }
    }
    return true;
}

}  // namespace Kestrune::Character

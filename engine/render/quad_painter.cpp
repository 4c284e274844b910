/*
 * Paints quads on the CPU in one pass: it fills the target with the clear colour, converts each
 * quad's rectangle from camera units to pixels, clips it to the target, then maps each covered
 * pixel centre back to one texel. Row 0 of the target and row 0 of the texture both lie at the
 * bottom. The only state kept between calls is a byte-to-float table built on first use.
 */
#include "engine/render/quad_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

struct Range {
    int begin = 0, end = 0;
};

// Pixels whose centre lies in [lo, hi), clamped to [0, size).
Range Cover(double lo, double hi, int size) {
    // Written as a negation so that a NaN bound also gives an empty range. An empty range keeps
    // the pixel loops from dividing by a zero width or height.
    if (!(hi > lo)) return {};
    // From 1.5 to 3.5 this covers pixels 1 and 2; a neighbour starting at 3.5 begins at pixel 3,
    // so a shared edge is drawn once.
    return {static_cast<int>(std::clamp(std::ceil(lo - 0.5), 0.0, static_cast<double>(size))),
            static_cast<int>(std::clamp(std::ceil(hi - 0.5), 0.0, static_cast<double>(size)))};
}

const std::array<float, 256>& Unit() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return table;
}

}  // namespace

void DrawOrthographicQuads(RenderTexture& target, const OrthographicView& view,
                           std::span<const TexturedQuad> quads) {
    const int W = target.width(), H = target.height();
    const Vector4 clear(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    std::fill(target.pixels().begin(), target.pixels().end(), clear);
    if (W <= 0 || H <= 0 || !(view.orthographicSize > 0)) return;
    // A height of 100 pixels and a half-height of 5 units give 10 pixels per unit.
    const double perUnit = H / (2.0 * view.orthographicSize);
    const double halfWidthUnits = W / (2.0 * perUnit);
    const auto& unit = Unit();
    for (const TexturedQuad& quad : quads) {
        const Texture2D* texture = quad.texture;
        if (!texture || texture->width() <= 0 || texture->height() <= 0) continue;
        if (quad.depth < view.nearClipPlane || quad.depth > view.farClipPlane) continue;
        const double left = (quad.center.x - quad.size.x * 0.5 + halfWidthUnits) * perUnit;
        const double bottom = (quad.center.y - quad.size.y * 0.5 + view.orthographicSize) * perUnit;
        const double width = quad.size.x * perUnit, height = quad.size.y * perUnit;
        const Range xs = Cover(left, left + width, W), ys = Cover(bottom, bottom + height, H);
        const int tw = texture->width(), th = texture->height();
        if (texture->rawData().size() < static_cast<size_t>(tw) * th * 4) continue;  // no readable pixels
        const uint8_t* src = texture->rawData().data();
        for (int y = ys.begin; y < ys.end; ++y) {
            const int sy =
                std::clamp(static_cast<int>(std::floor((y + 0.5 - bottom) / height * th)), 0, th - 1);
            const uint8_t* srcRow = src + static_cast<size_t>(sy) * tw * 4;
            Vector4* out = target.row(y);
            for (int x = xs.begin; x < xs.end; ++x) {
                const int sx =
                    std::clamp(static_cast<int>(std::floor((x + 0.5 - left) / width * tw)), 0, tw - 1);
                const uint8_t* p = srcRow + sx * 4;
                out[x] = Vector4(unit[p[0]], unit[p[1]], unit[p[2]], unit[p[3]]);
            }
        }
    }
}

}  // namespace Engine

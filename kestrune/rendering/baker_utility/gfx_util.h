#pragma once
// Image helpers: a cache of texture pixels, packed 32-bit colours (R in the top byte, A in the
// bottom one), a per-byte weighted blend, nearest-neighbour resizing and box-filter shrinking of
// row-major colour arrays (16.16 fixed-point steps). Sizes are checked against the arrays:
// std::invalid_argument instead of reading or writing past either.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace mbk::util {

class Mbk_GfxUtil {
public:
    static constexpr float Div255 = 0.003921569f;

    // The texture's pixels (row 0 first), read on the first request and kept until
    // ClearPixelsCache; null for a missing texture. Throws std::logic_error for an unreadable one.
    static const std::vector<Engine::Color>* GetPixels(const Engine::Texture2D* texture);
    static void ClearPixelsCache();

    static uint32_t ColorToInt(Engine::Color color);
    static Engine::Color IntToColor(uint32_t color);
    // Per byte: p2 + (p1 - p2) x t / 256 with t = w1 x 256 / (w1 + w2) (0 when both are 0).
    static uint32_t PixelWeightedAverage(uint32_t p1, uint32_t w1, uint32_t p2, uint32_t w2);
    // The per-byte blend of p1 and p2 with weight t (0..256) on p1.
    static uint32_t Blend(uint32_t p1, uint32_t p2, uint32_t t);

    // Nearest-neighbour scaling of a w x h image into newW x newH (nothing for a zero size).
    static void ImageResize(std::span<const Engine::Color> src, int w, int h, std::span<Engine::Color> dst,
                            int newW, int newH);
    // Box-filter reduction of a w x h image into newW x newH (nothing for a zero size).
    static void ImageShrink(std::span<const Engine::Color> src, int w, int h, std::span<Engine::Color> dst,
                            int newW, int newH);

private:
    static std::map<int, std::vector<Engine::Color>>& M_PixelsCache();
};

}  // namespace mbk::util

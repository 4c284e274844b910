/*
 * Caches texture pixels and scales colour arrays. Both scalers pass CheckImages first, then walk
 * the destination row by row while tracking the source position in 16.16 fixed point. ImageResize
 * copies one source colour per destination pixel, whereas ImageShrink packs the source pixels of a
 * box, folds them together with Blend and unpacks the result.
 */
#include "kestrune/rendering/baker_utility/gfx_util.h"

#include <stdexcept>
#include <string>

namespace mbk::util {
namespace {

// Sizes below 1 draw nothing (false); negative sizes or arrays shorter than their images throw.
bool CheckImages(const char* what, size_t srcSize, int w, int h, size_t dstSize, int newW, int newH) {
    if (w < 0 || h < 0 || newW < 0 || newH < 0)
        throw std::invalid_argument(std::string("Mbk_GfxUtil.") + what + ": negative image size");
    // Tested before the source, so a zero-sized destination is accepted even when the source is
    // empty.
    if (newW < 1 || newH < 1) return false;
    if (w < 1 || h < 1)
        throw std::invalid_argument(std::string("Mbk_GfxUtil.") + what + ": empty source image");
    // Widening w before the multiplication keeps a large pixel count from overflowing int.
    if (srcSize < static_cast<size_t>(w) * h)
        throw std::invalid_argument(std::string("Mbk_GfxUtil.") + what + ": source holds " +
                                    std::to_string(srcSize) + " pixels for " + std::to_string(w) + " x " +
                                    std::to_string(h));
    if (dstSize < static_cast<size_t>(newW) * newH)
        throw std::invalid_argument(std::string("Mbk_GfxUtil.") + what + ": destination holds " +
                                    std::to_string(dstSize) + " pixels for " + std::to_string(newW) + " x " +
                                    std::to_string(newH));
    return true;
}

}  // namespace

std::map<int, std::vector<Engine::Color>>& Mbk_GfxUtil::M_PixelsCache() {
    static std::map<int, std::vector<Engine::Color>> cache;
    return cache;
}

const std::vector<Engine::Color>* Mbk_GfxUtil::GetPixels(const Engine::Texture2D* texture) {
    if (!texture) return nullptr;
    auto& cache = M_PixelsCache();
    // Keyed by instance ID, so later changes to a texture show only after ClearPixelsCache. Map
    // nodes do not move on insertion, so returned pointers last until that call.
    auto it = cache.find(texture->GetInstanceID());
    if (it == cache.end()) it = cache.emplace(texture->GetInstanceID(), texture->GetPixels()).first;
    return &it->second;
}

void Mbk_GfxUtil::ClearPixelsCache() {
    M_PixelsCache().clear();
}

uint32_t Mbk_GfxUtil::ColorToInt(Engine::Color c) {
    // Truncates instead of rounding: 0.5 becomes 127. Channels are expected in 0..1, since the
    // mask keeps the low byte and does not clamp.
    const auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255)) & 0xFFu; };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Engine::Color Mbk_GfxUtil::IntToColor(uint32_t c) {
    return Engine::Color(static_cast<float>(c >> 24 & 0xFF) * Div255,
                         static_cast<float>(c >> 16 & 0xFF) * Div255,
                         static_cast<float>(c >> 8 & 0xFF) * Div255, static_cast<float>(c & 0xFF) * Div255);
}

// Handles two bytes per multiplication: the mask leaves eight free bits above each byte, enough
// for a product with t up to 256. Differences may wrap below zero, but adding p2 x 256 brings them
// back. For bytes 200 and 100 with t = 64, 100 x 64 + 100 x 256 = 32000, and dropping eight bits
// gives 125.
uint32_t Mbk_GfxUtil::Blend(uint32_t p1, uint32_t p2, uint32_t t) {
    constexpr uint32_t M = 0x00FF00FFu;
    const uint32_t a = (p1 >> 8) & M, b = (p2 >> 8) & M;
    const uint32_t high = ((a - b) * t + b * 256) & 0xFF00FF00u;
    const uint32_t low = ((((p1 & M) - (p2 & M)) * t + (p2 & M) * 256) >> 8) & M;
    return high | low;
}

uint32_t Mbk_GfxUtil::PixelWeightedAverage(uint32_t p1, uint32_t w1, uint32_t p2, uint32_t w2) {
    // Weights 1 and 3 give t = 64, a quarter for p1. Keep w1 below 2^24 so that the product fits
    // 32 bits.
    const uint32_t t = w1 + w2 == 0 ? 0 : w1 * 256 / (w1 + w2);
    return Blend(p1, p2, t);
}

void Mbk_GfxUtil::ImageResize(std::span<const Engine::Color> src, int w, int h, std::span<Engine::Color> dst,
                              int newW, int newH) {
    if (!CheckImages("ImageResize", src.size(), w, h, dst.size(), newW, newH)) return;
    // Going from 3 columns to 2 gives a step of 1.5, which reads columns 0 and 1. The division
    // rounds down, so the last position stays inside the source.
    const int64_t sx = (static_cast<int64_t>(w) << 16) / newW, sy = (static_cast<int64_t>(h) << 16) / newH;
    int64_t fy = 0;
    for (int r = 0; r < newH; ++r, fy += sy) {
        int64_t fx = 0;
        const int64_t row = (fy >> 16) * w;
        for (int c = 0; c < newW; ++c, fx += sx)
            dst[static_cast<size_t>(r) * newW + c] = src[row + (fx >> 16)];
    }
}

void Mbk_GfxUtil::ImageShrink(std::span<const Engine::Color> src, int w, int h, std::span<Engine::Color> dst,
                              int newW, int newH) {
    if (!CheckImages("ImageShrink", src.size(), w, h, dst.size(), newW, newH)) return;
    const int64_t sx = (static_cast<int64_t>(w) << 16) / newW, sy = (static_cast<int64_t>(h) << 16) / newH;
    for (int r = 0; r < newH; ++r) {
        // Boxes are half-open and share their edges, so no source row is counted twice: 5 rows
        // into 2 gives rows 0..1 and 2..4.
        const int64_t y0 = (r * sy) >> 16, y1 = ((r + 1) * sy) >> 16;
        for (int c = 0; c < newW; ++c) {
            const int64_t x0 = (c * sx) >> 16, x1 = ((c + 1) * sx) >> 16;
            uint32_t value = 0, count = 0;
            for (int64_t y = y0; y < y1; ++y)
                for (int64_t x = x0; x < x1; ++x) {
                    // The average so far weighs `count` parts against one for the new pixel: t is
                    // 128 for the second pixel and 170 for the third.
                    const uint32_t p = ColorToInt(src[y * w + x]);
                    if (value == 0)
                        value = p;
                    else
                        value = Blend(value, p, count * 256 / (count + 1));
                    ++count;
                }
            dst[static_cast<size_t>(r) * newW + c] = IntToColor(value);
        }
    }
}

}  // namespace mbk::util

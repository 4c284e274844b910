/*
 * Checks how a texture's format, size and number of mip levels become a byte count, first from
 * bare numbers and then from Engine::Texture2D objects, which must give the same results.
 */
#include "kestrune/ui/texture_manager/texture_size.h"

#include <gtest/gtest.h>

namespace Kestrune::UI::Tests {
namespace {

// Bits are summed over the levels and divided by eight at the end, rounding down: 349,524 / 8 =
// 43,690.5 gives 43690. ASTC sizes are rounded up to whole blocks, so a single pixel in ASTC_12x12
// still takes 16 bytes.
TEST(TextureSize, CountsEveryMipLevelByFormat) {
    const struct {
        TextureFormat format;
        int width, height, mips;
        int32_t bytes;
    } cases[] = {
        {TextureFormat::DXT1, 256, 256, 9, 43690},    // 349,524 bits
        {TextureFormat::ASTC_6x6, 100, 60, 1, 2720},  // 17 * 10 blocks of 128 bits
        {TextureFormat::RGBA32, 16, 16, 1, 1024},    {TextureFormat::RGBA32, 16, 16, 0, 0},  // no levels
        {TextureFormat::RGB24, 4, 2, 3, 24 + 6 + 3},                                         // 4x2, 2x1, 1x1
        {TextureFormat::RGB565, 2, 2, 1, 8},         {TextureFormat::DXT5Crunched, 2, 2, 1, 4},
        {TextureFormat::PVRTC_RGBA2, 8, 8, 1, 16},   {TextureFormat::ASTC_12x12, 1, 1, 1, 16},
        {TextureFormat::ARGB32, 1, 1, 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTextureRealSize(c.format, c.width, c.height, c.mips), c.bytes)
            << static_cast<int>(c.format) << " " << c.width << "x" << c.height << " mips " << c.mips;
    // The base level alone: 65,536 pixels at 4 bits each.
    EXPECT_EQ(GetTotalBits(TextureFormat::DXT1, 256, 256), 262144);
}

TEST(TextureSize, EngineTexturesAreMeasuredByTheirFormatAndLevels) {
    EXPECT_EQ(GetTextureRealSize(Engine::Texture2D(16, 16)), 1024);  // one level of RGBA32
    EXPECT_EQ(GetTextureRealSize(Engine::Texture2D(256, 256, TextureFormat::DXT1, 9)), 43690);
    EXPECT_EQ(GetTextureRealSize(Engine::Texture2D(100, 60, TextureFormat::ASTC_6x6, 1)), 2720);
    // Level counts are clamped to the chain the size has.
    const Engine::Texture2D clamped(4, 2, TextureFormat::RGB24, 99);
    // A 4 x 2 texture has the levels 4x2, 2x1 and 1x1, so 99 becomes 3.
    EXPECT_EQ(clamped.mipmapCount(), 3);
    EXPECT_EQ(GetTextureRealSize(clamped), 24 + 6 + 3);
    // The lower bound is one level, even when zero is asked for.
    EXPECT_EQ(Engine::Texture2D(8, 8, TextureFormat::RGBA32, 0).mipmapCount(), 1);
    EXPECT_EQ(Engine::Texture2D::FullMipChainLength(0, 0), 1);
}

}  // namespace
}  // namespace Kestrune::UI::Tests

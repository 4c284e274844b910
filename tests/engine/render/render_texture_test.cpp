/*
 * Checks render textures, the pool that recycles them and the handle that replaces its texture on
 * demand. The texture tests write pixels and get them back directly, by filtered sampling or
 * through a PNG that is written to disk and decoded. The pool and handle tests compare raw
 * pointers, and the pool test also reads a static allocation count, to tell reuse from a new
 * allocation. Their steps build on the state left by earlier ones, so the order of calls within a
 * test matters.
 */
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/render/render_texture_pool.h"
#include "engine/render/rt_handle.h"
#include "engine/render/texture.h"

namespace Engine {
namespace {

TEST(RenderTextureTest, RefusesEmptySizes) {
    EXPECT_THROW(RenderTexture(0, 4), std::invalid_argument);
    EXPECT_THROW(RenderTexture(4, -1), std::invalid_argument);
    RenderTexture t(3, 2);
    EXPECT_EQ(t.pixels().size(), 6u);
    EXPECT_EQ(t.GetPixel(2, 1), Color(0, 0, 0, 0));
}

TEST(RenderTextureTest, SamplesWithItsFilterAndWrapModes) {
    RenderTexture t(2, 1);
    t.SetPixel(0, 0, Color(0, 0, 0, 0));
    t.SetPixel(1, 0, Color(1, 1, 1, 1));
    // The texel centres of a 2-wide texture lie at u = 0.25 and u = 0.75, so u = 0.5 mixes both
    // equally: (0 + 1) / 2 = 0.5. No filter has been set yet, so this also pins blending as the
    // default.
    t.wrapMode = TextureWrapMode::Clamp;
    EXPECT_FLOAT_EQ(t.Sample(0.5f, 0.5f).x, 0.5f);  // between the two centres
    EXPECT_FLOAT_EQ(t.Sample(0.0f, 0.5f).x, 0.0f);  // clamped at the left edge
    t.wrapMode = TextureWrapMode::Repeat;
    EXPECT_FLOAT_EQ(t.Sample(0.0f, 0.5f).x, 0.5f);  // wraps to the right texel
    // Point picks the texel that contains the coordinate: 0.3 * 2 = 0.6 lands in texel 0 and 0.7 *
    // 2 = 1.4 in texel 1.
    t.filterMode = FilterMode::Point;
    EXPECT_FLOAT_EQ(t.Sample(0.3f, 0.5f).x, 0.0f);
    EXPECT_FLOAT_EQ(t.Sample(0.7f, 0.5f).x, 1.0f);
}

TEST(RenderTextureTest, WritesAPngThatDecodesToItsPixels) {
    const auto dir = std::filesystem::temp_directory_path() / "kes_render_texture_png";
    std::filesystem::create_directories(dir);
    RenderTexture t(3, 2);
    t.SetPixel(0, 0, Color(1, 0, 0, 1));     // bottom left
    t.SetPixel(2, 1, Color(0, 0.5f, 2, 1));  // top right; 2 is clamped to 1
    const auto path = dir / "frame.png";
    t.WritePng(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DecodedImage image = DecodeImage(bytes);  // bottom row first, as textures keep it
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba[0], 255);
    EXPECT_EQ(image.rgba[3], 255);
    // Row 1, column 2 of a 3-wide image at four bytes a pixel gives offset 20. Green was 0.5, and
    // 0.5 * 255 = 127.5 must round up to 128 rather than be cut to 127.
    const size_t topRight = (1 * 3 + 2) * 4;
    EXPECT_EQ(image.rgba[topRight + 1], 128);
    EXPECT_EQ(image.rgba[topRight + 2], 255);
    EXPECT_FALSE(std::filesystem::exists(dir / "frame.png.part"));
    std::filesystem::remove_all(dir);
}

TEST(RenderTextureTest, AnUnwritablePathThrowsAndLeavesNothing) {
    // The parent directories must not exist, since the test relies on WritePng failing rather than
    // creating them.
    const auto path = std::filesystem::temp_directory_path() / "kes_no_such_dir" / "x" / "frame.png";
    RenderTexture t(2, 2);
    EXPECT_THROW(t.WritePng(path), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RenderTexturePoolTest, ReusesFreeTexturesOfAnEqualDescription) {
    RenderTexturePool pool;
    RenderTexture* a = pool.Get(RenderTextureDescriptor(8, 8));
    RenderTexture* b = pool.Get(RenderTextureDescriptor(8, 8));
    EXPECT_NE(a, b);
    EXPECT_TRUE(pool.Release(a));
    EXPECT_FALSE(pool.Release(a));  // already free
    RenderTexture outside(1, 1);
    EXPECT_FALSE(pool.Release(&outside));
    // Read after the two pool textures and the outside one exist, so that a rise can come from the
    // next Get alone.
    const uint64_t before = RenderTexture::allocationCount();
    EXPECT_EQ(pool.Get(RenderTextureDescriptor(8, 8)), a);
    EXPECT_EQ(RenderTexture::allocationCount(), before);
    EXPECT_NE(pool.Get(RenderTextureDescriptor(8, 8, RenderTextureFormat::ARGBHalf)), a);  // another format
    EXPECT_EQ(pool.inUseCount(), 3u);
    // Three are in use here: a (taken again), b and the ARGBHalf one. DropFree discards free
    // textures, so b has to be released first for the size to fall to 2.
    pool.Release(b);
    pool.DropFree();
    EXPECT_EQ(pool.size(), 2u);
}

TEST(RTHandleTest, ReAllocatesOnlyWhenTheRequestChanges) {
    RTHandle h;
    const RenderTextureDescriptor d(16, 9);
    EXPECT_TRUE(h.ReAllocateIfNeeded(d, FilterMode::Bilinear, TextureWrapMode::Repeat, "_A"));
    RenderTexture* first = h.rt();
    EXPECT_EQ(first->name(), "_A");
    EXPECT_FALSE(h.ReAllocateIfNeeded(d, FilterMode::Bilinear, TextureWrapMode::Repeat, "_A"));
    EXPECT_EQ(h.rt(), first);
    // Each case changes one thing from the request before it: width, format, filter, wrap mode,
    // then name. The order matters, because a reordered list could change two things at once and
    // hide a comparison that is missing.
    struct Case {
        RenderTextureDescriptor d;
        FilterMode f;
        TextureWrapMode w;
        const char* name;
    } changes[] = {{RenderTextureDescriptor(8, 9), FilterMode::Bilinear, TextureWrapMode::Repeat, "_A"},
                   {RenderTextureDescriptor(8, 9, RenderTextureFormat::ARGBHalf), FilterMode::Bilinear,
                    TextureWrapMode::Repeat, "_A"},
                   {RenderTextureDescriptor(8, 9, RenderTextureFormat::ARGBHalf), FilterMode::Point,
                    TextureWrapMode::Repeat, "_A"},
                   {RenderTextureDescriptor(8, 9, RenderTextureFormat::ARGBHalf), FilterMode::Point,
                    TextureWrapMode::Clamp, "_A"},
                   {RenderTextureDescriptor(8, 9, RenderTextureFormat::ARGBHalf), FilterMode::Point,
                    TextureWrapMode::Clamp, "_B"}};
    for (const Case& c : changes) EXPECT_TRUE(h.ReAllocateIfNeeded(c.d, c.f, c.w, c.name)) << c.name;
    RTHandle other;
    other.ReAllocateIfNeeded(d, FilterMode::Bilinear, TextureWrapMode::Repeat, "_C");
    RenderTexture* mine = h.rt();
    SwapTextures(h, other);  // names stay with the handles
    EXPECT_EQ(other.rt(), mine);
    // The swapped texture was made under the name "_B", yet asking for "_C" must not reallocate:
    // the name compared is the handle's own. Filter and wrap mode did travel with the texture,
    // hence Point and Clamp here.
    EXPECT_FALSE(
        other.ReAllocateIfNeeded(mine->descriptor(), FilterMode::Point, TextureWrapMode::Clamp, "_C"));
    h.Release();
    EXPECT_FALSE(h);
}

}  // namespace
}  // namespace Engine

/*
 * Checks that source textures end up in the right rectangles of a 64 x 32 float atlas, by reading
 * pixels back after a combine. Several tests build CombineTextureInfo records by hand and give
 * them to a GLCombiner; one goes through CombineTextures, which takes its rectangles from loaded
 * settings, one saves the atlas and decodes the file, and the last gives similar records to the
 * TextureCombiner. The fixture owns the atlas and the source textures, so the plain pointers in
 * the records stay valid for the whole test.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "kestrune/characters/combining/character_utility.h"
#include "kestrune/characters/combining/combine_textures.h"
#include "kestrune/characters/combining/gl_combiner.h"
#include "kestrune/characters/combining/texture_combiner.h"
#include "tests/characters/combining/appearance_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

using Engine::Color;
using Engine::Vector4;

class TextureCombiningTest : public AppearanceFixture {
protected:
    // The texture moves into the fixture's list and a plain pointer to it is returned. Growing the
    // list moves only the unique_ptrs, so pointers from earlier calls stay good.
    Engine::Texture2D* Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, a});
        auto t = std::make_unique<Engine::Texture2D>();
        t->Assign(w, h, std::move(rgba));
        textures.push_back(std::move(t));
        return textures.back().get();
    }
    // Gives the four channels one shared rectangle, so whole texels land together. A record with
    // four different rectangles scatters the channels instead.
    static CombineUVRect All(Vector4 rect) { return {rect, rect, rect, rect}; }
    // Whether every atlas pixel inside rect (x, y, w, h) is `inside` and every other one `outside`.
    static void ExpectRect(const Engine::RenderTexture& atlas, Vector4 rect, Vector4 inside,
                           Vector4 outside) {
        // Mismatches are counted and checked once at the end, so a wrong atlas gives one failure
        // instead of up to 64 * 32 = 2048.
        int wrong = 0;
        for (int y = 0; y < atlas.height(); ++y)
            for (int x = 0; x < atlas.width(); ++x) {
                // The z and w of the rectangle are its width and height, and the far edges are
                // excluded: {16, 8, 32, 16} covers x 16 to 47 and y 8 to 23.
                const bool in = x >= rect.x && x < rect.x + rect.z && y >= rect.y && y < rect.y + rect.w;
                const Vector4 p = atlas.row(y)[x];
                const Vector4 want = in ? inside : outside;
                // Exact float comparison is enough here because the callers expect only components
                // of 0 and 1.
                if (p.x != want.x || p.y != want.y || p.z != want.z || p.w != want.w) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }

    std::vector<std::unique_ptr<Engine::Texture2D>> textures;
    // Must stay declared before atlas, whose initializer reads this pointer; members are
    // initialized in the order of their declaration.
    std::unique_ptr<Engine::RenderTexture> atlasStore = std::make_unique<Engine::RenderTexture>(64, 32);
    Engine::Ref<Engine::RenderTexture> atlas{atlasStore.get()};
};

TEST_F(TextureCombiningTest, ASolidSourceLandsInItsRectangle) {
    GLCombiner combiner;
    // The grey fill makes the zeros expected outside the rectangle meaningful: they can only be
    // there if Combine wiped the old content.
    atlas->Fill(Vector4(0.5f, 0.5f, 0.5f, 0.5f));  // cleared first
    const CombineTextureInfo records[] = {{All({16, 8, 32, 16}), Solid(4, 4, 255, 0, 0, 255)}};
    ASSERT_TRUE(combiner.Combine(records, atlas));
    ExpectRect(*atlas, {16, 8, 32, 16}, {1, 0, 0, 1}, {0, 0, 0, 0});
    // A default Ref refers to no target, and Combine reports that by returning false.
    Engine::Ref<Engine::RenderTexture> none;
    EXPECT_FALSE(combiner.Combine(records, none));
}

TEST_F(TextureCombiningTest, ChannelsGoToTheirOwnRectanglesAndMissingTexturesAreWhite) {
    GLCombiner combiner;
    // Red goes to x 0 to 7, green to 8 to 15, blue to 16 to 23 and alpha to 24 to 31, so each
    // pixel read below shows one channel alone.
    CombineUVRect split{{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}, {24, 0, 8, 8}};
    // Alpha 51 is chosen because 51 / 255 is 0.2.
    const CombineTextureInfo records[] = {{split, Solid(2, 2, 255, 128, 0, 51)},
                                          {All({40, 16, 4, 4}), nullptr}};
    ASSERT_TRUE(combiner.Combine(records, atlas));
    EXPECT_EQ(atlas->row(3)[3], Vector4(1, 0, 0, 0));
    // Column 11 lies in the green rectangle. The other three channels are not written there and
    // keep the cleared 0.
    EXPECT_EQ(atlas->row(3)[11], Vector4(0, 128 / 255.0f, 0, 0));
    EXPECT_EQ(atlas->row(3)[19], Vector4(0, 0, 0, 0));
    EXPECT_EQ(atlas->row(3)[27], Vector4(0, 0, 0, 0.2f));
    EXPECT_EQ(atlas->row(17)[41], Vector4(1, 1, 1, 1));
}

TEST_F(TextureCombiningTest, SourcesAreStretchedWithPointSampling) {
    GLCombiner combiner;
    auto* twoTone = Solid(2, 1, 0, 0, 0, 255);
    // Two texels stretched over eight columns give four columns each: 0 to 3 are black and 4 to 7
    // white. Columns 3 and 4 are read because they touch the border, where blending between texels
    // would give grey.
    twoTone->SetPixel(1, 0, Color(1, 1, 1, 1));
    const CombineTextureInfo records[] = {{All({0, 0, 8, 2}), twoTone}};
    ASSERT_TRUE(combiner.Combine(records, atlas));
    EXPECT_EQ(atlas->row(1)[3], Vector4(0, 0, 0, 1));
    EXPECT_EQ(atlas->row(1)[4], Vector4(1, 1, 1, 1));
}

TEST_F(TextureCombiningTest, OnlyTheFirstTenRecordsAreDrawn) {
    GLCombiner combiner;
    std::vector<CombineTextureInfo> records;
    // Record i covers columns 4i to 4i + 3, so the tenth ends at column 39 and the eleventh would
    // start at 40. All twelve would fit in the 64 columns, so the width of the atlas is not what
    // stops them.
    for (int i = 0; i < 12; ++i) records.push_back({All({i * 4.0f, 0, 4, 4}), Solid(1, 1, 0, 255, 0, 255)});
    // Surplus records bring a warning, not a failure, so Combine still returns true.
    ASSERT_TRUE(combiner.Combine(records, atlas));
    EXPECT_EQ(atlas->row(0)[39], Vector4(0, 1, 0, 1));  // record 10
    EXPECT_EQ(atlas->row(0)[40], Vector4(0, 0, 0, 0));  // record 11 is past the kernel's maps
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "only the first 10"));
}

TEST_F(TextureCombiningTest, CombineTexturesChecksEveryPartsList) {
    // Two shader slots and two parts. The place of an entry in _uvRects is its slot: part 0 has a
    // rectangle for slot 0 only, part 1 has one for each slot.
    CharacterSettings* s = LoadSettings(R"(
        "_shaderSettings": [{"_variantName": "_MainTex"}, {"_variantName": "_MaskTex"}],
        "_partSettings": [{"_uvRects": [{"UVRectR": [0, 0, 8, 8], "UVRectG": [0, 0, 8, 8], "UVRectB": [0, 0, 8, 8],
                                         "UVRectA": [0, 0, 8, 8]}]},
                          {"_uvRects": [{"UVRectR": [8, 0, 8, 8], "UVRectG": [8, 0, 8, 8], "UVRectB": [8, 0, 8, 8],
                                         "UVRectA": [8, 0, 8, 8]},
                                        {"UVRectR": [0, 8, 8, 8], "UVRectG": [0, 8, 8, 8], "UVRectB": [0, 8, 8, 8],
                                         "UVRectA": [0, 8, 8, 8]}]}])");
    ASSERT_NE(s, nullptr);
    GLCombiner combiner;
    auto maskStore = std::make_unique<Engine::RenderTexture>(64, 32);
    // One target per shader slot in the same order, so _MainTex goes to atlas and _MaskTex to
    // maskStore.
    std::vector<Engine::Ref<Engine::RenderTexture>> atlases = {
        atlas, Engine::Ref<Engine::RenderTexture>(maskStore.get())};
    std::vector<CombineTextureInfo> records;
    Engine::Ref<Engine::Texture2D> red(Solid(1, 1, 255, 0, 0, 255)), blue(Solid(1, 1, 0, 0, 255, 255));

    using Lists = std::vector<std::vector<Engine::Ref<Engine::Texture2D>>>;
    // The outer list runs over parts and the inner one over shader slots. The first part's list
    // has the right length, so looking at that one alone would miss the error.
    const Lists shortSecond = {{red, red}, {blue}};  // only the second part's list is short
    EXPECT_FALSE(CombineTextures(*s, combiner, shortSecond, atlases, records));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "合併貼圖數量錯誤，需與設定 Shader 貼圖數量相同！！"));
    // One list for two parts. This is a different error from a short inner list and has its own
    // message.
    EXPECT_FALSE(CombineTextures(*s, combiner, Lists{{red, red}}, atlases, records));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "合併貼圖數量錯誤，需與設定合併部位數量相同！！"));

    // Part 0 has no rectangle for slot 1, yet its list still needs two entries, so the gap is
    // filled with a null texture.
    ASSERT_TRUE(CombineTextures(*s, combiner, Lists{{red, nullptr}, {blue, blue}}, atlases, records));
    EXPECT_EQ(atlas->row(2)[2], Vector4(1, 0, 0, 1));
    EXPECT_EQ(atlas->row(2)[10], Vector4(0, 0, 1, 1));
    // The rectangle {0, 8, 8, 8} covers rows 8 to 15, so row 10, column 2 is inside it.
    EXPECT_EQ(maskStore->row(10)[2], Vector4(0, 0, 1, 1));  // part 1's second rectangle
    EXPECT_EQ(maskStore->row(2)[10], Vector4(0, 0, 0, 0));  // part 0 has no rectangle for slot 1
}

TEST_F(TextureCombiningTest, WrittenImagesDecodeBack) {
    GLCombiner combiner;
    // The color must survive going from bytes to float pixels and back, so that 10 becomes 10 /
    // 255 and then 10 again.
    const CombineTextureInfo records[] = {{All({0, 0, 16, 8}), Solid(1, 1, 10, 200, 30, 255)}};
    ASSERT_TRUE(combiner.Combine(records, atlas));
    for (ECharacterImageFormat format : {ECharacterImageFormat::TGA, ECharacterImageFormat::PNG}) {
        const auto path = folder / (format == ECharacterImageFormat::TGA ? "atlas.tga" : "atlas.png");
        ASSERT_TRUE(CharacterUtility::SaveToCharacterImage(*atlas, format, path));
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
        // The decoder gets only the bytes, not the file name, so the content itself must identify
        // the format.
        const Engine::DecodedImage image = Engine::DecodeImage(bytes);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 32);
        // Bottom row first: pixel (0, 0) is inside the rectangle, (20, 0) and (0, 20) outside.
        EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 4),
                  (std::vector<uint8_t>{10, 200, 30, 255}));
        // Four bytes per pixel: 4 * 20 + 3 is the alpha of pixel (20, 0). In the next check, 4 *
        // (20 * 64) skips twenty full rows and + 1 picks green.
        EXPECT_EQ(image.rgba[4 * 20 + 3], 0);
        EXPECT_EQ(image.rgba[4 * (20 * 64) + 1], 0);
    }
    // The value 2 is neither of the formats saved above. The call must fail without leaving a file
    // behind.
    EXPECT_FALSE(CharacterUtility::SaveToCharacterImage(*atlas, static_cast<ECharacterImageFormat>(2),
                                                        folder / "atlas.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "atlas.bmp"));
    // The parent folder does not exist, so the save fails, and no temporary file may remain
    // either.
    EXPECT_FALSE(CharacterUtility::SaveToCharacterImage(*atlas, ECharacterImageFormat::PNG,
                                                        folder / "missing" / "atlas.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing" / "atlas.png.tmp"));
}

// The camera-and-quads combiner over the same pixels: whole textures on UVRectA, stretched,
// later quads over earlier ones, rectangles without a texture left clear.
TEST_F(TextureCombiningTest, TheQuadCombinerDrawsEachTextureOnItsRectangle) {
    TextureCombiner combiner;
    atlas->Fill(Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    const CombineTextureInfo one[] = {{All({16, 8, 32, 16}), Solid(4, 4, 255, 0, 0, 255)}};
    ASSERT_TRUE(combiner.Combine(one, atlas));
    ExpectRect(*atlas, {16, 8, 32, 16}, {1, 0, 0, 1}, {0, 0, 0, 0});
    // Combine sets the sampling state of the target as well as its pixels.
    EXPECT_EQ(atlas->filterMode, Engine::FilterMode::Bilinear);
    EXPECT_EQ(atlas->wrapMode, Engine::TextureWrapMode::Clamp);

    std::vector<uint8_t> halves = {0, 0, 255, 255, 0, 255, 0, 255};  // 2 x 1: blue, then green
    auto* twoTone = Solid(1, 1, 0, 0, 0, 0);
    // Assign replaces the size along with the pixels, turning the 1 x 1 texture into 2 x 1; the
    // data must hold 2 * 1 * 4 = 8 bytes.
    twoTone->Assign(2, 1, halves);
    // The first two rectangles overlap in columns 4 to 7. Column 5 would show the first texture's
    // green half if the second quad were not drawn later.
    const CombineTextureInfo three[] = {{All({0, 0, 8, 8}), twoTone},
                                        {All({4, 0, 8, 8}), Solid(1, 1, 255, 255, 255, 255)},
                                        {All({40, 16, 4, 4}), nullptr}};
    ASSERT_TRUE(combiner.Combine(three, atlas));
    EXPECT_EQ(atlas->row(2)[1], Vector4(0, 0, 1, 1));  // the first texture's left half
    EXPECT_EQ(atlas->row(2)[5], Vector4(1, 1, 1, 1));  // drawn over by the second quad
    // Here the two combiners differ: GLCombiner paints a record without a texture white, this one
    // leaves it clear.
    EXPECT_EQ(atlas->row(17)[41], Vector4(0, 0, 0, 0));
    // The count follows the records, so the one without a texture has a quad too.
    EXPECT_EQ(combiner.QuadCount(), 3u);  // grown once, kept for later combines
    ASSERT_NE(combiner.RenderCamera(), nullptr);
    EXPECT_TRUE(combiner.RenderCamera()->orthographic);
    // If the camera kept the atlas as its target, rendering it again later would draw into a
    // finished atlas.
    EXPECT_EQ(combiner.RenderCamera()->targetTexture.Get(), nullptr);  // restored
    Engine::Ref<Engine::RenderTexture> none;
    EXPECT_FALSE(combiner.Combine(one, none));
}

}  // namespace
}  // namespace Kestrune::Character::Tests

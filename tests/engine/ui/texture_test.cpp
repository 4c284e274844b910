/*
 * Checks texture decoding in memory first and then through the asset catalog. One four-colour PNG,
 * built in memory, serves both paths, so a pixel read after a catalog load can be compared with
 * the same colours as a direct LoadImage. The catalog test needs a runtime that keeps stepping
 * while a worker thread is available, because its handles are polled until they are done.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/content/asset_catalog.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_loader.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine::UiTests {
namespace {

// A 2 x 2 PNG: top row red, green; bottom row blue, white (half transparent).
std::vector<uint8_t> TwoByTwoPng() {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<uint8_t> out;
    // The stride of 8 is 2 pixels of 4 bytes each. The callback appends, so the result is whole
    // however many pieces the writer hands over.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, 2, 2, 4, pixels, 8);
    return out;
}

TEST(TextureTest, DecodesPngWithTheBottomRowFirst) {
    Texture2D t;
    t.LoadImage(TwoByTwoPng());
    ASSERT_EQ(t.width(), 2);
    ASSERT_EQ(t.height(), 2);
    // PNG rows run from the top, GetPixel counts y from the bottom, so the red first pixel of the
    // file is read at y = 1.
    EXPECT_EQ(t.GetPixel(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(1, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_NEAR(t.GetPixel(1, 0).a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(t.GetPixel(-5, 9), t.GetPixel(0, 1));  // clamped to the edge
}

TEST(TextureTest, BadBytesAndUnreadableTexturesFailClearly) {
    // The 3 x 1 size lets the check after the failed load tell the old contents from a reset
    // texture.
    Texture2D t(3, 1);
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    EXPECT_THROW(t.LoadImage(junk), std::invalid_argument);
    EXPECT_EQ(t.width(), 3);  // kept
    EXPECT_THROW(Texture2D(-1, 2), std::invalid_argument);
    t.SetReadable(false);
    EXPECT_THROW(t.GetPixel(0, 0), std::logic_error);
    Texture2D empty;
    EXPECT_THROW(empty.GetPixel(0, 0), std::logic_error);
}

TEST(TextureTest, CatalogLoadsPngFilesAsTextures) {
    namespace fs = std::filesystem;
    Runtime runtime;
    AssetLoaderRegistry loaders;
    RegisterTextureLoader(loaders);
    WorkerPool pool{1};
    const fs::path folder = fs::temp_directory_path() / ("kes-ui-texture-" + std::to_string(::getpid()));
    fs::create_directories(folder / "UI");
    const auto png = TwoByTwoPng();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // catalog looks for them.
    std::ofstream(folder / "UI/bg.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    std::ofstream(folder / "UI/broken.png", std::ios::binary) << "not a png";
    {
        // The inner scope destroys the catalog and the handles before the folder is deleted.
        AssetCatalog catalog(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog.AddFolder(folder);
        AssetHandle ok = catalog.LoadAssetAsync("UI/bg.png");
        AssetHandle bad = catalog.LoadAssetAsync("UI/broken.png");
        // The 30 second limit turns a load that never finishes into a failed check instead of a
        // hang.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !(ok->IsDone() && bad->IsDone()) && std::chrono::steady_clock::now() < until;) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(ok->Status(), AsyncStatus::Succeeded) << ok->Error();
        auto* texture = ok->ResultAs<Texture2D>();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->name(), "bg");
        EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 0, 1, 1));
        EXPECT_EQ(bad->Status(), AsyncStatus::Failed);
        EXPECT_NE(bad->Error().find("UI/broken.png"), std::string::npos) << bad->Error();
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace Engine::UiTests

/*
 * Works out a texture's memory in bytes from its format, pixel size and mip count. The texture
 * overload unpacks the description and passes it on; the main overload walks the mip chain, asks
 * GetTotalBits for each level and adds up bits. ASTC formats are sized by whole blocks, the others
 * by a fixed number of bits per pixel. Nothing is stored between calls.
 */
#include "kestrune/ui/texture_manager/texture_size.h"

#include <algorithm>

namespace Kestrune::UI {
namespace {

// Side of the square block in pixels, or 0 for a format that is not one of these ASTC sizes. The
// caller uses that 0 to fall through to the per-pixel table.
int64_t AstcBlock(TextureFormat format) {
    switch (format) {
        case TextureFormat::ASTC_4x4:
            return 4;
        case TextureFormat::ASTC_5x5:
            return 5;
        case TextureFormat::ASTC_6x6:
            return 6;
        case TextureFormat::ASTC_8x8:
            return 8;
        case TextureFormat::ASTC_10x10:
            return 10;
        case TextureFormat::ASTC_12x12:
            return 12;
        default:
            return 0;
    }
}

}  // namespace

int64_t GetTotalBits(TextureFormat format, int64_t width, int64_t height) {
    const int64_t area = width * height;
    // An ASTC block takes 128 bits whatever its side, and a partly covered block counts whole. A
    // 10x10 image in ASTC_6x6 needs 2 by 2 blocks, so 512 bits.
    if (const int64_t n = AstcBlock(format)) return ((width + n - 1) / n) * ((height + n - 1) / n) * 128;
    switch (format) {
        case TextureFormat::Alpha8:
        case TextureFormat::DXT5:
        case TextureFormat::DXT5Crunched:
        case TextureFormat::ETC2_RGBA8:
            return area * 8;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGB565:
        case TextureFormat::RGBA4444:
            return area * 16;
        case TextureFormat::RGB24:
            return area * 24;
        case TextureFormat::DXT1:
        case TextureFormat::DXT1Crunched:
        case TextureFormat::PVRTC_RGB4:
        case TextureFormat::PVRTC_RGBA4:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
        case TextureFormat::ETC2_RGBA1:
            return area * 4;
        case TextureFormat::PVRTC_RGB2:
        case TextureFormat::PVRTC_RGBA2:
            return area * 2;
        default:
            // A format not named above counts as 32 bits per pixel.
            return area * 32;
    }
}

int32_t GetTextureRealSize(TextureFormat format, int width, int height, int mipCount) {
    if (mipCount < 1) return 0;
    int64_t bits = 0;
    int64_t w = std::max(width, 0), h = std::max(height, 0);
    for (int level = 0; level < mipCount; ++level) {
        bits += GetTotalBits(format, w, h);
        w = std::max<int64_t>(w / 2, 1);
        h = std::max<int64_t>(h / 2, 1);
    }
    // Dividing once at the end keeps levels smaller than a byte. DXT1 at 2x2 with two levels is 16
    // + 4 = 20 bits, which gives 2 bytes with the rest cut off.
    return static_cast<int32_t>(bits / 8);
}

int32_t GetTextureRealSize(const Engine::Texture2D& texture) {
    return GetTextureRealSize(texture.format(), texture.width(), texture.height(), texture.mipmapCount());
}

}  // namespace Kestrune::UI

#pragma once
// Memory of a texture by its format, size and mip levels, computed from the description (never
// asked of a device).
#include <cstdint>

#include "engine/render/texture.h"

namespace Kestrune::UI {

enum class TextureFormat {
    Alpha8,
    ARGB4444,
    RGB24,
    RGBA32,
    ARGB32,
    RGB565,
    RGBA4444,
    BGRA32,
    RGBAHalf,
    RGBAFloat,
    DXT1,
    DXT5,
    DXT1Crunched,
    DXT5Crunched,
    PVRTC_RGB2,
    PVRTC_RGBA2,
    PVRTC_RGB4,
    PVRTC_RGBA4,
    ETC_RGB4,
    ETC2_RGB,
    ETC2_RGBA1,
    ETC2_RGBA8,
    ASTC_4x4,
    ASTC_5x5,
    ASTC_6x6,
    ASTC_8x8,
    ASTC_10x10,
    ASTC_12x12,
};

// Bits of one image of that format and size.
int64_t GetTotalBits(TextureFormat format, int64_t width, int64_t height);
// Bytes over `mipCount` levels, each half the size of the one before (never below 1); 0 when
// `mipCount` is below 1.
int32_t GetTextureRealSize(TextureFormat format, int width, int height, int mipCount);
// The engine's 2D textures hold one level of 8-bit RGBA pixels.
int32_t GetTextureRealSize(const Engine::Texture2D& texture);

}  // namespace Kestrune::UI

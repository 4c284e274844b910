#pragma once
// Memory of a texture by its format, size and mip levels, computed from the description (never
// asked of a device).
#include <cstdint>

#include "engine/render/texture.h"

namespace Kestrune::UI {

using TextureFormat = Engine::TextureFormat;

// Bits of one image of that format and size.
int64_t GetTotalBits(TextureFormat format, int64_t width, int64_t height);
// Bytes over `mipCount` levels, each half the size of the one before (never below 1); 0 when
// `mipCount` is below 1.
int32_t GetTextureRealSize(TextureFormat format, int width, int height, int mipCount);
// By the texture's device format and mip level count.
int32_t GetTextureRealSize(const Engine::Texture2D& texture);

}  // namespace Kestrune::UI

#pragma once
// Textures: Texture (size), Texture2D (RGBA pixels, row 0 at the bottom, with the device format
// and mip level count it would be uploaded with).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"

namespace Engine {

class Texture : public Object {
public:
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    Texture() = default;
    int width_ = 0;
    int height_ = 0;
};

// Device formats of 2D textures; the pixels kept here are always 8-bit RGBA.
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

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first
};
// PNG or TGA bytes to RGBA pixels; throws std::invalid_argument with the decoder's reason.
DecodedImage DecodeImage(std::span<const uint8_t> bytes);

class Texture2D : public Texture {
public:
    Texture2D() = default;
    // A texture of transparent black pixels; throws std::invalid_argument unless both sizes are >= 0.
    Texture2D(int width, int height);
    // The same with a device format and `mipCount` levels, clamped to 1 .. the full chain.
    Texture2D(int width, int height, TextureFormat format, int mipCount);

    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipCount_; }
    // Levels from width x height down to 1 x 1, each half the one before.
    static int FullMipChainLength(int width, int height);

    // Replaces the pixels by decoded PNG or TGA bytes; throws std::invalid_argument with the
    // decoder's reason and keeps the old pixels then.
    void LoadImage(std::span<const uint8_t> bytes);
    void Assign(int width, int height, std::vector<uint8_t> rgba);  // rgba.size() == 4 * w * h, bottom row first

    // Pixels outside the texture clamp to its edge. Throws std::logic_error when the texture is
    // not readable or has no pixels.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);  // ignored outside the texture
    // Every pixel, row 0 (the bottom) first; throws std::logic_error when the texture is not
    // readable.
    std::vector<Color> GetPixels() const;

    bool isReadable() const { return readable_; }
    void SetReadable(bool readable) { readable_ = readable; }
    const std::vector<uint8_t>& rawData() const { return rgba_; }

private:
    std::vector<uint8_t> rgba_;
    bool readable_ = true;
    TextureFormat format_ = TextureFormat::RGBA32;
    int mipCount_ = 1;
};

}  // namespace Engine

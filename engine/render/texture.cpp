/*
 * Stores pixels as tightly packed 8-bit RGBA rows and converts them to and from float colours.
 * Sizes and pixels change together in Assign, which keeps the buffer at width * height * 4 bytes;
 * the index arithmetic of the pixel accessors relies on that. Format and mip count are recorded
 * without converting pixels.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/math/mathf.h"

namespace Engine {

Texture2D::Texture2D(int width, int height) {
    // Checked before the cast below, where a negative width would become a huge size_t.
    if (width < 0 || height < 0) throw std::invalid_argument("Texture2D: negative size");
    Assign(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0));
}

Texture2D::Texture2D(int width, int height, TextureFormat format, int mipCount) : Texture2D(width, height) {
    format_ = format;
    mipCount_ = std::clamp(mipCount, 1, FullMipChainLength(width, height));
}

int Texture2D::FullMipChainLength(int width, int height) {
    int levels = 1;
    // The larger side decides: 256 x 64 halves 8 times to reach 1, giving 9 levels. An empty
    // texture still counts 1, so the constructor's clamp range is valid.
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

void Texture2D::Assign(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("Texture2D: pixel data does not match the size");
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
}

void Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    DecodedImage image = DecodeImage(bytes);
    Assign(image.width, image.height, std::move(image.rgba));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!readable_) throw std::logic_error("Texture '" + name() + "' is not readable");
    if (width_ == 0 || height_ == 0) throw std::logic_error("Texture '" + name() + "' has no pixels");
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Rounds to the nearest byte, so 0.5 becomes 128 and a colour from GetPixel writes back
    // unchanged.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
}

std::vector<Color> Texture2D::GetPixels() const {
    if (!readable_) throw std::logic_error("Texture2D.GetPixels: texture '" + name() + "' is not readable");
    std::vector<Color> out(rgba_.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Color(rgba_[4 * i] / 255.0f, rgba_[4 * i + 1] / 255.0f, rgba_[4 * i + 2] / 255.0f,
                       rgba_[4 * i + 3] / 255.0f);
    return out;
}

}  // namespace Engine

#pragma once
// Textures: Texture (size), Texture2D (RGBA pixels, row 0 at the bottom).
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

    // Replaces the pixels by decoded PNG or TGA bytes; throws std::invalid_argument with the
    // decoder's reason and keeps the old pixels then.
    void LoadImage(std::span<const uint8_t> bytes);
    void Assign(int width, int height, std::vector<uint8_t> rgba);  // rgba.size() == 4 * w * h, bottom row first

    // Pixels outside the texture clamp to its edge. Throws std::logic_error when the texture is
    // not readable or has no pixels.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);  // ignored outside the texture

    bool isReadable() const { return readable_; }
    void SetReadable(bool readable) { readable_ = readable; }
    const std::vector<uint8_t>& rawData() const { return rgba_; }

private:
    std::vector<uint8_t> rgba_;
    bool readable_ = true;
};

}  // namespace Engine

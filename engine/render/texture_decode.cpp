/*
 * Decodes PNG or TGA bytes from memory through stb_image, whose implementation is compiled in here
 * with internal linkage.
 */
#include <cstring>
#include <stdexcept>

#include "engine/render/texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace Engine {

DecodedImage DecodeImage(std::span<const uint8_t> bytes) {
    // stb takes the length as an int, so a larger size would not survive the cast.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw std::invalid_argument("image data is too large");
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the source holds; `channels` receives the source's own
    // count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) throw std::invalid_argument(std::string("cannot decode image: ") + stbi_failure_reason());
    // stb gives the top row first; textures keep the bottom row first.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[(h - 1 - y) * row], data + y * row, row);
    stbi_image_free(data);
    return DecodedImage{w, h, std::move(rgba)};
}

}  // namespace Engine

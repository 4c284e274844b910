#pragma once
// RenderTexture: a texture the render pipeline draws into. Headless: its pixels are float RGBA
// values in memory (row 0 at the bottom), readable by tests and writable as PNG. The format is
// the description a shader would see; every format stores four floats per pixel (single-channel
// formats use the red channel), unclamped. A depth format carries depth values in red.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace Engine {

enum class RenderTextureFormat {
    ARGB32 = 0,     // four channels of 8 bits
    Depth = 1,      // depth buffer
    ARGBHalf = 2,   // four channels of 16-bit float
    RFloat = 14,    // one channel of 32-bit float
    RInt = 18,      // one channel of 32-bit integer
    Default = 7,    // the platform's default colour format (four channels of 8 bits here)
    DefaultHDR = 9  // the platform's default HDR colour format (four channels of 16-bit float here)
};

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// What a render texture is: size, format and buffers. Equal descriptions are interchangeable,
// which is what the temporary pool and the re-allocation checks compare.
struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    int depthBufferBits = 0;
    int msaaSamples = 1;
    bool useMipMap = false;
    int mipCount = 1;
    bool sRGB = false;
    bool enableRandomWrite = false;

    RenderTextureDescriptor() = default;
    RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                            int depth = 0)
        : width(w), height(h), colorFormat(format), depthBufferBits(depth) {}

    bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public Texture {
public:
    // Throws std::invalid_argument unless width and height are at least 1.
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  int depth = 0)
        : RenderTexture(RenderTextureDescriptor(width, height, format, depth)) {}

    const RenderTextureDescriptor& descriptor() const { return descriptor_; }
    RenderTextureFormat format() const { return descriptor_.colorFormat; }
    int depth() const { return descriptor_.depthBufferBits; }
    int mipCount() const { return descriptor_.useMipMap ? descriptor_.mipCount : 1; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Pixels, bottom row first, width * height entries of (r, g, b, a).
    std::span<const Vector4> pixels() const { return pixels_; }
    std::span<Vector4> pixels() { return pixels_; }
    const Vector4* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    Vector4* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }

    // Pixels outside the texture clamp to its edge.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);  // ignored outside the texture
    void Fill(Vector4 value);
    // The texture read at (u, v) in 0..1 with its filter and wrap modes (texel centres at
    // (i + 0.5) / size, as a sampler reads them).
    Vector4 Sample(float u, float v) const;

    // Writes the pixels as an 8-bit RGBA PNG (top row first, values clamped to 0..1; alpha 1
    // throughout when `opaque`, as a screen shows it) through a temporary file beside `path` that
    // is renamed on success. Throws std::runtime_error naming the path when it cannot be written;
    // nothing is left at `path` then.
    void WritePng(const std::filesystem::path& path, bool opaque = false) const;

    // Counts every pixel-storage allocation of any render texture since start (tests and
    // benchmarks compare it across frames).
    static uint64_t allocationCount() { return allocations_; }

private:
    RenderTextureDescriptor descriptor_;
    std::vector<Vector4> pixels_;
    static inline uint64_t allocations_ = 0;
};

}  // namespace Engine

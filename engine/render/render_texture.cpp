/*
 * Implements the in-memory render texture, with its pixel access, filtered sampling and PNG
 * export, and the pool that lends such textures out. The pool owns each texture and only flips an
 * in-use flag on Get and Release, so a borrowed pointer stays valid until DropFree removes it as
 * free or the pool ends. A reused texture still holds its old pixels, so the borrower has to clear
 * or overwrite them.
 */
#include "engine/render/render_texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/render/render_texture_pool.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine {
namespace {

// Maps any index into 0..size - 1, for a size of at least 1. With size 4, index -1 becomes 0 under
// Clamp and 3 under Repeat. C++ remainders keep the sign of the dividend, hence the correction for
// negative ones.
int Wrap(int i, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, size - 1);
    const int m = i % size;
    return m < 0 ? m + size : m;
}

Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

uint8_t Byte(float v) {
    // Written as a negation so that NaN also gives 0. Further down, 0.5 becomes 127.5 and rounds
    // to 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(descriptor) {
    if (descriptor.width < 1 || descriptor.height < 1)
        throw std::invalid_argument(
            fmt::format("RenderTexture: {} x {} is not a texture size", descriptor.width, descriptor.height));
    width_ = descriptor.width;
    height_ = descriptor.height;
    // Widened before multiplying, so that large sizes do not overflow int.
    pixels_.assign(static_cast<size_t>(width_) * height_, Vector4());
    ++allocations_;
}

Color RenderTexture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return Color(row(y)[x]);
}

void RenderTexture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = static_cast<Vector4>(color);
}

void RenderTexture::Fill(Vector4 value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
}

// Subtracting 0.5 puts texel centres on whole numbers. With width 4, u = 0.5 gives fx = 1.5:
// Bilinear mixes texels 1 and 2 equally, and Point takes texel 2. Trilinear takes the bilinear
// path, as there is only one level of pixels.
Vector4 RenderTexture::Sample(float u, float v) const {
    const float fx = u * width_ - 0.5f;
    const float fy = v * height_ - 0.5f;
    if (filterMode == FilterMode::Point) {
        const int x = Wrap(static_cast<int>(std::floor(fx + 0.5f)), width_, wrapMode);
        const int y = Wrap(static_cast<int>(std::floor(fy + 0.5f)), height_, wrapMode);
        return row(y)[x];
    }
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    // Both neighbours are wrapped separately, after the weights are taken. At u = 0 they are -1
    // and 0, so Clamp reads the first texel twice and Repeat blends the last with the first.
    const int x0 = Wrap(static_cast<int>(x0f), width_, wrapMode),
              x1 = Wrap(static_cast<int>(x0f) + 1, width_, wrapMode);
    const int y0 = Wrap(static_cast<int>(y0f), height_, wrapMode),
              y1 = Wrap(static_cast<int>(y0f) + 1, height_, wrapMode);
    const Vector4 bottom = Lerp(row(y0)[x0], row(y0)[x1], tx);
    const Vector4 top = Lerp(row(y1)[x0], row(y1)[x1], tx);
    return Lerp(bottom, top, ty);
}

void RenderTexture::WritePng(const std::filesystem::path& path, bool opaque) const {
    std::vector<uint8_t> bytes(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        // Row 0 is the bottom of the texture but the top of a PNG, so rows are read in reverse.
        const Vector4* src = row(height_ - 1 - y);
        uint8_t* dst = &bytes[static_cast<size_t>(y) * width_ * 4];
        for (int x = 0; x < width_; ++x) {
            dst[4 * x + 0] = Byte(src[x].x);
            dst[4 * x + 1] = Byte(src[x].y);
            dst[4 * x + 2] = Byte(src[x].z);
            dst[4 * x + 3] = opaque ? 255 : Byte(src[x].w);
        }
    }
    std::filesystem::path temporary = path;
    temporary += ".part";
    const bool written =
        stbi_write_png(temporary.string().c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
    std::error_code ec;
    if (written) std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        // The error-code form does not throw, so the caller gets the error below that names the
        // path.
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error(fmt::format("cannot write the PNG \"{}\"", path.string()));
    }
}

RenderTexture* RenderTexturePool::Get(const RenderTextureDescriptor& descriptor, FilterMode filter,
                                      TextureWrapMode wrap, std::string_view preferredName) {
    Entry* match = nullptr;
    for (Entry& entry : entries_) {
        const RenderTexture& t = *entry.texture;
        if (entry.inUse || t.descriptor() != descriptor || t.filterMode != filter) continue;
        // The first free match is the fallback if no texture with the preferred name turns up.
        // Without a preferred name the search ends here at once.
        if (!match) match = &entry;
        if (preferredName.empty() || t.name() == preferredName) {
            match = &entry;
            break;
        }
    }
    if (match) {
        match->inUse = true;
        // Wrap mode is not part of the match, so a reused texture has to be given the requested
        // one.
        match->texture->wrapMode = wrap;
        return match->texture.get();
    }
    auto texture = std::make_unique<RenderTexture>(descriptor);
    texture->filterMode = filter;
    texture->wrapMode = wrap;
    RenderTexture* raw = texture.get();
    // Entries may move as the vector grows, but the textures are held by pointer and stay where
    // they are.
    entries_.push_back(Entry{std::move(texture), true});
    return raw;
}

bool RenderTexturePool::Release(RenderTexture* texture) {
    for (Entry& entry : entries_)
        if (entry.texture.get() == texture) {
            if (!entry.inUse) return false;
            entry.inUse = false;
            return true;
        }
    return false;
}

// Pointers to textures that were already released dangle after this call.
void RenderTexturePool::DropFree() {
    std::erase_if(entries_, [](const Entry& e) { return !e.inUse; });
}

size_t RenderTexturePool::inUseCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.inUse; }));
}

RenderTexturePool& RenderTexturePool::Shared() {
    static RenderTexturePool pool;
    return pool;
}

}  // namespace Engine

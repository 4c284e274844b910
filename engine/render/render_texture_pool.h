#pragma once
// RenderTexturePool: temporary render textures by description. Get hands out a free texture of
// an equal description (and filter mode) or makes a new one; Release gives it back for reuse.
// The pool owns its textures. Main thread only.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/render_texture.h"

namespace Engine {

class RenderTexturePool {
public:
    RenderTexturePool() = default;
    RenderTexturePool(const RenderTexturePool&) = delete;
    RenderTexturePool& operator=(const RenderTexturePool&) = delete;

    // Throws std::invalid_argument for a size below 1. Among the free textures of the
    // description one named `preferredName` is taken first.
    RenderTexture* Get(const RenderTextureDescriptor& descriptor, FilterMode filter = FilterMode::Bilinear,
                       TextureWrapMode wrap = TextureWrapMode::Clamp, std::string_view preferredName = {});
    // Returns false (and changes nothing) for a texture this pool did not hand out or that is
    // already free.
    bool Release(RenderTexture* texture);

    // Drops every free texture; textures in use stay.
    void DropFree();
    size_t inUseCount() const;
    size_t size() const { return entries_.size(); }

    // The process-wide pool behind RenderTexture temporaries of code outside the pipeline.
    static RenderTexturePool& Shared();

private:
    struct Entry {
        std::unique_ptr<RenderTexture> texture;
        bool inUse = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace Engine

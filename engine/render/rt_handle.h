#pragma once
// RTHandle: a persistent render texture owned by a pass or feature. ReAllocateIfNeeded makes a
// new texture only when the requested description, filter, wrap or name differs from the
// current texture's; Release frees it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/render_target.h"
#include "engine/render/render_texture.h"

namespace Engine {

class RTHandle {
public:
    RenderTexture* rt() const { return texture_.get(); }
    explicit operator bool() const { return texture_ != nullptr; }
    RenderTargetIdentifier identifier() const { return RenderTargetIdentifier::Of(texture_.get()); }
    const std::string& name() const { return name_; }

    // True when a new texture was made. Throws std::invalid_argument for a size below 1 (the
    // handle keeps its texture then).
    bool ReAllocateIfNeeded(const RenderTextureDescriptor& descriptor, FilterMode filter,
                            TextureWrapMode wrap, std::string_view name);
    void Release();
    // Exchanges the two handles' textures; each handle keeps its name, so a ping-pong of two
    // handles does not make ReAllocateIfNeeded allocate.
    friend void SwapTextures(RTHandle& a, RTHandle& b) { a.texture_.swap(b.texture_); }

private:
    std::unique_ptr<RenderTexture> texture_;
    std::string name_;
};

}  // namespace Engine

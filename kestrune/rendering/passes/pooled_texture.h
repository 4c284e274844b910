#pragma once
// PooledTexture: a handle whose texture comes from the shared render-texture pool. Acquire takes
// a texture of the description when the handle holds none or one of another description; Release
// gives it back. A texture released every frame and acquired again is reused, not reallocated.
#include <string_view>

#include "engine/render/render_target.h"
#include "engine/render/render_texture_pool.h"

namespace Kestrune::Rendering {

class PooledTexture {
public:
    PooledTexture() = default;
    ~PooledTexture() { Release(); }
    PooledTexture(const PooledTexture&) = delete;
    PooledTexture& operator=(const PooledTexture&) = delete;

    Engine::RenderTexture* rt() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    Engine::RenderTargetIdentifier identifier() const { return Engine::RenderTargetIdentifier::Of(texture_); }

    void Acquire(const Engine::RenderTextureDescriptor& descriptor, Engine::FilterMode filter,
                 Engine::TextureWrapMode wrap, std::string_view name) {
        if (texture_ && (texture_->descriptor() != descriptor || texture_->filterMode != filter)) Release();
        if (!texture_) texture_ = Engine::RenderTexturePool::Shared().Get(descriptor, filter, wrap, name);
        texture_->wrapMode = wrap;
        if (texture_->name() != name) texture_->SetName(std::string(name));
    }
    void Release() {
        if (texture_) Engine::RenderTexturePool::Shared().Release(texture_);
        texture_ = nullptr;
    }

private:
    Engine::RenderTexture* texture_ = nullptr;
};

}  // namespace Kestrune::Rendering

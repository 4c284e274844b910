/*
 * Keeps one render texture across calls and replaces it only when the request differs from what is
 * held.
 */
#include "engine/render/rt_handle.h"

namespace Engine {

bool RTHandle::ReAllocateIfNeeded(const RenderTextureDescriptor& descriptor, FilterMode filter,
                                  TextureWrapMode wrap, std::string_view name) {
    if (texture_ && texture_->descriptor() == descriptor && texture_->filterMode == filter &&
        texture_->wrapMode == wrap && name_ == name)
        return false;
    // Built in a local first: if the constructor throws, the old texture and name are still in
    // place.
    auto texture = std::make_unique<RenderTexture>(descriptor);
    texture->filterMode = filter;
    texture->wrapMode = wrap;
    texture->SetName(std::string(name));
    texture_ = std::move(texture);
    name_ = name;
    return true;
}

void RTHandle::Release() {
    texture_.reset();
    name_.clear();
}

}  // namespace Engine

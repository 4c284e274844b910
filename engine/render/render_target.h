#pragma once
// RenderTargetIdentifier: what a command reads or writes: the camera's own target (the screen or
// the camera's target texture), a temporary texture by shader property id, or a texture.
#include "engine/render/render_texture.h"

namespace Engine {

struct RenderTargetIdentifier {
    enum class Kind { None, CameraTarget, Temporary, Texture };
    Kind kind = Kind::None;
    int id = -1;                 // Temporary: the shader property id
    Texture* texture = nullptr;  // Texture

    static RenderTargetIdentifier CameraTarget() { return {Kind::CameraTarget, -1, nullptr}; }
    static RenderTargetIdentifier Temporary(int propertyId) { return {Kind::Temporary, propertyId, nullptr}; }
    static RenderTargetIdentifier Of(Texture* t) {
        return t ? RenderTargetIdentifier{Kind::Texture, -1, t} : RenderTargetIdentifier{};
    }

    bool valid() const { return kind != Kind::None; }
    bool operator==(const RenderTargetIdentifier&) const = default;
};

}  // namespace Engine

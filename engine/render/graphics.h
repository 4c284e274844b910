#pragma once
// Graphics: immediate rendering commands outside the camera loop.
#include "engine/render/render_texture.h"

namespace Engine {

class Material;

class Graphics {
public:
    // Copies `source` (a render texture or a Texture2D) into `dest` through `material` pass
    // `pass` (-1: every pass), or plainly without a material. Nothing happens when either
    // texture is missing.
    static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr, int pass = -1);
};

}  // namespace Engine

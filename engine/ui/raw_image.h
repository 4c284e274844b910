#pragma once
// RawImage: shows a texture, or the part of it that uvRect selects (normalised coordinates).
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/ui/graphic.h"
#include "engine/render/texture.h"

namespace Engine {

class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    Texture* mainTexture() const { return texture.Get(); }
};

}  // namespace Engine

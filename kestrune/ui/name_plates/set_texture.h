#pragma once
// Users of shared name-plate textures.
#include <functional>

#include "engine/render/texture.h"

namespace Kestrune::HUD {

class ISetTexture {
public:
    virtual ~ISetTexture() = default;
    virtual void SetTexture(Engine::Texture2D* texture) = 0;
    // The texture the user shows now, or none.
    virtual Engine::Texture2D* GetTexture() = 0;
};

using SetTextureHandler = std::function<void(Engine::Texture2D* texture)>;

}  // namespace Kestrune::HUD

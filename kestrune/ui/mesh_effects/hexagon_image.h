#pragma once
// HexagonImage: an image drawn as the hexagon that fills its rectangle (hexagon.h), in its
// colour, with texture coordinates spanning the whole texture (0.5 + 0.5 (cos a, sin a)).
#include <array>

#include "engine/math/vector2.h"
#include "engine/ui/sprite_image.h"

namespace Kestrune::UI {

class HexagonImage : public Engine::SpriteImage {
public:
    static constexpr float HALF_SIN_60 = 0.4330127f;
    static constexpr float m_ScaleY = 0.8660254f;
    static constexpr std::array<Engine::Vector2, 6> m_DefaultUV{{{1, 0.5f},
                                                                 {0.75f, 0.0669873f},
                                                                 {0.25f, 0.0669873f},
                                                                 {0, 0.5f},
                                                                 {0.25f, 0.9330127f},
                                                                 {0.75f, 0.9330127f}}};

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    // The base's step, then the vertices and the material are marked dirty.
    void OnRectTransformDimensionsChange() override;
};

}  // namespace Kestrune::UI

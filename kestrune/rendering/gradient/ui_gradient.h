#pragma once
// UIGradient: the gradient colour effect of a UI graphic. It colours each vertex by the colour
// gradient at the vertex's place in the mesh's bounds (left to right, bottom to top, from the
// centre outwards, or by the diamond distance), zoomed and offset around the middle, and combines
// it with the vertex colour by the blend mode. The graphic rebuilds its mesh after each change.
#include <vector>

#include "engine/math/color.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/vertex_helper.h"
#include "kestrune/rendering/gradient_settings/gradient_setting.h"

namespace Kestrune::Gradient {

class UIGradient : public Engine::BaseMeshEffect {
public:
    GradientDirection direction() const { return _direction; }
    void SetDirection(GradientDirection value);
    GradientBlendMode blendMode() const { return _blendMode; }
    void SetBlendMode(GradientBlendMode value);
    // Kept for content; the effect changes colours only.
    bool modifyVertices() const { return _modifyVertices; }
    void SetModifyVertices(bool value);
    float offset() const { return _offset; }
    void SetOffset(float value);  // NaN is ignored
    float zoom() const { return _zoom; }
    void SetZoom(float value);  // NaN is ignored
    // Colour keys evenly spaced from start to end; none leaves the colours as they are.
    const std::vector<Engine::Color>& colors() const { return _colors; }
    void SetColors(const std::vector<Engine::Color>& colors);

    // The gradient colour at t (0..1, clamped).
    Engine::Color Evaluate(float t) const;
    void ModifyMesh(Engine::VertexHelper& vh) override;

private:
    friend void RegisterGradientControllerTypes(Engine::TypeRegistry& registry);
    void Refresh();

    GradientDirection _direction = GradientDirection::Horizontal;
    GradientBlendMode _blendMode = GradientBlendMode::Multiply;
    bool _modifyVertices = false;
    float _offset = 0;
    float _zoom = 1;
    std::vector<Engine::Color> _colors{Engine::Color::white, Engine::Color::white};
};

}  // namespace Kestrune::Gradient

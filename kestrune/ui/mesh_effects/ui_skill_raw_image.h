#pragma once
// UISkillRawImage: a raw image whose quad carries six numbers for its shader in the second to
// fourth texture-coordinate channels (uv1 = (uv1x, uv1y), uv2 = (uv2x, uv2y), uv3 = (uv3x, uv3y)).
// An odd texel count of the shown texture part trims the quad by one texel's share.
#include "engine/math/vector4.h"
#include "kestrune/ui/textures/ui_raw_image.h"

namespace Kestrune::UI {

class UISkillRawImage : public UIRawImage {
public:
    float uv1x() const { return _uv1x; }
    float uv1y() const { return _uv1y; }
    float uv2x() const { return _uv2x; }
    float uv2y() const { return _uv2y; }
    float uv3x() const { return _uv3x; }
    float uv3y() const { return _uv3y; }
    void SetUv1x(float v) { Set(_uv1x, v); }
    void SetUv1y(float v) { Set(_uv1y, v); }
    void SetUv2x(float v) { Set(_uv2x, v); }
    void SetUv2y(float v) { Set(_uv2y, v); }
    void SetUv3x(float v) { Set(_uv3x, v); }
    void SetUv3y(float v) { Set(_uv3y, v); }

    // The quad's corners (x0, y0, x1, y1) in local space: the rectangle, its right and top edges
    // pulled in by Wt / (Wt + Wt mod 2) for the texel counts Wt, Ht of the shown texture part
    // (rounded half to even). A zero texel count leaves the edge where it is.
    Engine::Vector4 GetVertices() const;

    float _uv1x = 0, _uv1y = 0, _uv2x = 0, _uv2y = 0, _uv3x = 0, _uv3y = 0;

protected:
    // No texture: no geometry.
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    void Set(float& field, float v) {
        field = v;
        SetVerticesDirty();
    }
};

}  // namespace Kestrune::UI

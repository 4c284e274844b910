/*
 * Recolours the vertices of a UI mesh from a list of colour keys. The setters store a value and
 * mark the graphic's vertices dirty; ModifyMesh then measures the mesh, turns each vertex position
 * into a gradient parameter, asks Evaluate for the colour and blends it in.
 */
#include "kestrune/rendering/gradient/ui_gradient.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"

namespace Kestrune::Gradient {

void UIGradient::Refresh() {
    if (Engine::Graphic* g = graphic()) g->SetVerticesDirty();
}

void UIGradient::SetDirection(GradientDirection value) {
    _direction = value;
    Refresh();
}
void UIGradient::SetBlendMode(GradientBlendMode value) {
    _blendMode = value;
    Refresh();
}
void UIGradient::SetModifyVertices(bool value) {
    _modifyVertices = value;
    Refresh();
}
void UIGradient::SetOffset(float value) {
    // A stored NaN would make every gradient parameter NaN, and Evaluate would then return the
    // first key for the whole mesh.
    if (std::isnan(value)) return;
    _offset = value;
    Refresh();
}
void UIGradient::SetZoom(float value) {
    if (std::isnan(value)) return;
    _zoom = value;
    Refresh();
}
void UIGradient::SetColors(const std::vector<Engine::Color>& colors) {
    _colors = colors;
    Refresh();
}

// With three keys and t = 0.75, scaled is 1.5, so i is 1, f is 0.5 and the result lies halfway
// between the second and third keys.
Engine::Color UIGradient::Evaluate(float t) const {
    if (_colors.empty()) return Engine::Color::white;
    // The form !(t > 0) also catches NaN, which would otherwise reach the cast to size_t.
    if (_colors.size() == 1 || !(t > 0)) return _colors.front();
    if (t >= 1) return _colors.back();
    const float scaled = t * static_cast<float>(_colors.size() - 1);
    const size_t i = static_cast<size_t>(scaled);
    const float f = scaled - static_cast<float>(i);
    const Engine::Color a = _colors[i], b = _colors[std::min(i + 1, _colors.size() - 1)];
    return a + (b - a) * f;
}

void UIGradient::ModifyMesh(Engine::VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0 || _colors.empty()) return;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Engine::UIVertex& v : vh.vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    const float w = maxX - minX, h = maxY - minY;
    Engine::UIVertex vertex;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(vertex, i);
        // A mesh without width or height would divide by zero here; its vertices count as centred
        // on that axis.
        const float u = w > 0 ? (vertex.position.x - minX) / w : 0.5f;
        const float v = h > 0 ? (vertex.position.y - minY) / h : 0.5f;
        float t = 0;
        switch (_direction) {
            case GradientDirection::Horizontal:
                t = u;
                break;
            case GradientDirection::Vertical:
                t = v;
                break;
            case GradientDirection::Radial:
                // A corner lies sqrt(0.5) from the centre, so the factor brings it to 1; the
                // middle of an edge gives about 0.71.
                t = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * std::sqrt(2.0f);
                break;
            case GradientDirection::Diamond:
                t = std::abs(u - 0.5f) + std::abs(v - 0.5f);
                break;
        }
        // Zoom works around the middle and the offset is added afterwards, unscaled. With zoom 2
        // and offset 0, t = 0.25 becomes 0 and 0.75 becomes 1, so the colour change fills only the
        // middle half of the range.
        t = (t - 0.5f) * _zoom + 0.5f + _offset;
        const Engine::Color g = Evaluate(t);
        const Engine::Color c = vertex.color;
        Engine::Color out = g;
        switch (_blendMode) {
            case GradientBlendMode::Override:
                out = g;
                break;
            case GradientBlendMode::Add:
                out = c + g;
                break;
            case GradientBlendMode::Multiply:
                out = c * g;
                break;
        }
        vertex.color = Engine::Color32(out);
        vh.SetUIVertex(vertex, i);
    }
}

}  // namespace Kestrune::Gradient

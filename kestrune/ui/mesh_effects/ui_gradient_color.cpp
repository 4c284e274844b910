/*
 * Recolours a finished mesh by the position of its vertices. ModifyMesh first measures the
 * incoming mesh, then rebuilds it for the two radial directions, and last runs one colouring loop
 * over whatever vertices the helper holds by then. The box measured at the start serves both the
 * rebuild and the colouring. Refresh asks the graphic for a new mesh, which is needed after
 * direction or a gradient is changed in code.
 */
#include "kestrune/ui/mesh_effects/ui_gradient_color.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/bounds.h"
#include "engine/ui/graphic.h"

namespace Kestrune::UI {

namespace {

using Engine::Color;
using Engine::UIVertex;
using Engine::Vector3;
using Engine::Vector4;

// White is the neutral colour here: the colouring loop multiplies by the tint, so an added vertex
// shows the tint itself.
UIVertex CentreVertex(Vector3 position, Vector3 normal) {
    UIVertex v;
    v.position = position;
    v.normal = normal;
    v.tangent = Vector4();
    v.color = Engine::Color32(255, 255, 255, 255);
    v.uv0 = Vector4(0.5f, 0.5f, 0, 0);
    return v;
}

}  // namespace

Engine::Gradient UIGradientColor::BlackToWhite() {
    return Engine::Gradient({{Color::black, 0}, {Color::white, 1}}, {{1, 0}, {1, 1}});
}

Engine::Graphic* UIGradientColor::cachedGraphic() {
    if (!_cachedGraphic) _cachedGraphic = graphic();
    if (!_cachedGraphic && gameObject()) _cachedGraphic = gameObject()->GetComponent<Engine::Graphic>();
    return _cachedGraphic.Get();
}

void UIGradientColor::Refresh() {
    if (Engine::Graphic* g = cachedGraphic()) g->SetVerticesDirty();
}

void UIGradientColor::ModifyMesh(Engine::VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) return;
    vh.GetUIVertexStream(_stream);
    // Starting from a zero box keeps the origin inside: a mesh from x = 10 to 30 gives a box from
    // 0 to 30, so its left edge is coloured at 1/3, not 0.
    Engine::Bounds box(Vector3::zero, Vector3::zero);
    for (const UIVertex& v : _stream) box.Encapsulate(Vector3(v.position.x, v.position.y, 0));
    const float cx = box.center.x, cy = box.center.y, ex = box.extents.x, ey = box.extents.y;
    const float W = 2 * ex, H = 2 * ey;
    // Copied before Clear empties the helper. The stream is built from triangles, so a mesh with
    // vertices but no triangles falls back to its first vertex.
    const UIVertex first = _stream.empty() ? vh.vertex(0) : _stream[0];

    if (direction == DIRECTION::RadialRectangle) {
        // The vertices are saved and added back in the same order, so their indices stay valid
        // while the triangles are built anew.
        _list.assign(vh.vertices().begin(), vh.vertices().end());
        vh.Clear();
        for (const UIVertex& v : _list) vh.AddVert(v);
        const int n = static_cast<int>(_list.size());
        vh.AddVert(CentreVertex(Vector3(cx, cy, _list[0].position.z), _list[0].normal));
        const int C = n;
        if (n >= 4) {
            for (int q = 0; q < n / 4; ++q) {
                const int i = 4 * q;
                // Picks the middle of n / 4 separate quads: 36 vertices form 9 quads and 36 / 8 =
                // 4 is the fifth. A single quad has n = 4 and 4 / 8 = 0.
                if (q == n / 8) {
                    vh.AddTriangle(i, i + 1, C);
                    vh.AddTriangle(i + 1, i + 2, C);
                    vh.AddTriangle(i + 2, i + 3, C);
                    vh.AddTriangle(i + 3, i, C);
                } else {
                    vh.AddTriangle(i, i + 1, i + 2);
                    vh.AddTriangle(i, i + 2, i + 3);
                }
            }
        }
    } else if (direction == DIRECTION::RadialCircle) {
        vh.Clear();
        const float z = first.position.z;
        for (int k = 0; k < kRingVertices; ++k) {
            const double a = k * 2.0 * M_PI / kRingVertices;
            const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
            // The ring is an ellipse that touches the box. For k = 16 the angle is 90 degrees, so
            // the vertex is at (cx, cy + ey) with texture coordinates (0.5, 1).
            UIVertex v = CentreVertex(Vector3(cx + c * ex, cy + s * ey, z), first.normal);
            v.uv0 = Vector4((c + 1) / 2, (s + 1) / 2, 0, 0);
            vh.AddVert(v);
        }
        vh.AddVert(CentreVertex(Vector3(cx, cy, z), first.normal));
        // The centre was added after the ring, so its index equals kRingVertices.
        for (int k = 1; k < kRingVertices; ++k) vh.AddTriangle(k - 1, k, kRingVertices);
        vh.AddTriangle(0, kRingVertices - 1, kRingVertices);
    }

    const float shortest = std::min(W, H);
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        const float x = v.position.x, y = v.position.y;
        // Runs from 0 at the bottom to 1 at the top; a flat box uses 0 instead of dividing by
        // zero.
        const float tV = H == 0 ? 0 : (y - (cy - ey)) / H;
        const float tH = W == 0 ? 0 : (x - (cx - ex)) / W;
        const Color c = v.color;
        Color tint;
        switch (direction) {
            case DIRECTION::Vertical:
                tint = verticalGradient.Evaluate(tV);
                break;
            case DIRECTION::Horizontal:
                tint = horizontalGradient.Evaluate(tH);
                break;
            case DIRECTION::Both:
                // Each gradient contributes half, so with the default gradients the upper left
                // corner, tV = 1 and tH = 0, gets a middle grey.
                tint = verticalGradient.Evaluate(tV) * 0.5f + horizontalGradient.Evaluate(tH) * 0.5f;
                break;
            case DIRECTION::RadialCircle: {
                // The offsets in half sizes: 0 at the centre, 1 on the ring.
                const float t = ex == 0 || ey == 0 ? 0 : std::hypot((x - cx) / ex, (y - cy) / ey);
                tint = verticalGradient.Evaluate(t);
                break;
            }
            case DIRECTION::RadialRectangle: {
                // Measured against the full shorter side: in a 100 x 50 box the middle of the
                // right edge gets 50 / 50 = 1, the middle of the top edge 25 / 50 = 0.5.
                const float t = shortest == 0 ? 0 : std::hypot(x - cx, y - cy) / shortest;
                tint = verticalGradient.Evaluate(t);
                break;
            }
        }
        v.color = Engine::Color32(c * tint);
        vh.SetUIVertex(v, i);
    }
}

}  // namespace Kestrune::UI

#pragma once
// UIGradientColor: a mesh effect that tints a graphic's vertices by one or two colour gradients
// over the mesh's bounds (a box that always holds the graphic's pivot) and can first rebuild the
// mesh as a radial fan: RadialRectangle fans the middle quad to a centre vertex, RadialCircle
// replaces the mesh by a 64-vertex ring around a centre vertex.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/gradient.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/vertex_helper.h"

namespace Kestrune::UI {

class UIGradientColor : public Engine::BaseMeshEffect {
public:
    enum class DIRECTION : int32_t {
        Vertical = 0,
        Horizontal = 1,
        Both = 2,
        RadialCircle = 3,
        RadialRectangle = 4
    };
    static constexpr int kRingVertices = 64;

    DIRECTION direction = DIRECTION::Both;
    Engine::Gradient verticalGradient = BlackToWhite();
    Engine::Gradient horizontalGradient = BlackToWhite();

    static Engine::Gradient BlackToWhite();

    // The graphic the effect modifies: the mesh effect's, else the graphic of the same object.
    Engine::Graphic* cachedGraphic();
    void ModifyMesh(Engine::VertexHelper& vh) override;
    // Marks the graphic's vertices dirty when there is one.
    void Refresh();

private:
    Engine::Ref<Engine::Graphic> _cachedGraphic;
    std::vector<Engine::UIVertex> _stream;  // working storage
    std::vector<Engine::UIVertex> _list;
};

}  // namespace Kestrune::UI

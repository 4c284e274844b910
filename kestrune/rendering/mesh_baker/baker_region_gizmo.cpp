/*
 * Draws the region grid of a baker as 40 blue lines in the y = 0 plane and hooks that drawing up
 * as the gizmo drawer for Mbk_BakerBase.
 */
#include "kestrune/rendering/mesh_baker/baker_region_gizmo.h"

#include "kestrune/rendering/mesh_baker/register_types.h"

namespace mbk::opt::bake {

void DrawRegionGizmo(const Mbk_BakerBase& baker, Engine::GizmoRecorder& gizmos) {
    if (!baker.m_showRegionGizmo) return;
    const Engine::Color previous = gizmos.color;
    gizmos.color = Engine::Color::blue;
    // Float arithmetic: int products overflow for large cells.
    const float size = static_cast<float>(baker.m_regionSize);
    const float extent = 10.0f * size;
    for (int i = 0; i < 10; ++i) {
        // The half-cell shift puts the middle of a cell on the origin: with a size of 1000 the
        // borders lie at 500, 1500 and so on to 9500, just inside the extent of 10000.
        const float border = (i + 0.5f) * size;
        gizmos.DrawLine({border, 0, -extent}, {border, 0, extent});
        gizmos.DrawLine({-border, 0, -extent}, {-border, 0, extent});
        gizmos.DrawLine({-extent, 0, border}, {extent, 0, border});
        gizmos.DrawLine({-extent, 0, -border}, {extent, 0, -border});
    }
    gizmos.color = previous;
}

void RegisterBakerRegionGizmo(Engine::TypeRegistry& registry) {
    RegisterMeshBakerTypes(registry);
    Engine::GizmoDrawers::Register<Mbk_BakerBase>(
        registry,
        [](Mbk_BakerBase& baker, Engine::GizmoRecorder& gizmos) { DrawRegionGizmo(baker, gizmos); });
}

}  // namespace mbk::opt::bake

#pragma once
// The development overlay of a mesh baker: the cell borders of its grouping grid.
#include "engine/render/gizmos.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/mesh_baker/mesh_baker.h"

namespace mbk::opt::bake {

// When m_showRegionGizmo is set: in blue, for i = 0..9, the lines x = +-(i + 0.5) * m_regionSize
// and z = +-(i + 0.5) * m_regionSize at y = 0, each from -10 to 10 * m_regionSize along the other
// axis; the previous colour is restored afterwards.
void DrawRegionGizmo(const Mbk_BakerBase& baker, Engine::GizmoRecorder& gizmos);

// Registers DrawRegionGizmo as the overlay drawer of every baker (the baker types are registered
// first when they are not yet).
void RegisterBakerRegionGizmo(Engine::TypeRegistry& registry);

}  // namespace mbk::opt::bake

/*
 * Describes the two baker classes to a type registry under their full names, base class first so
 * that the derived entry can refer to it.
 */
#include "kestrune/rendering/mesh_baker/register_types.h"

#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/baker_utility/register_types.h"
#include "kestrune/rendering/mesh_baker/mesh_baker.h"

namespace mbk::opt::bake {

void RegisterMeshBakerTypes(Engine::TypeRegistry& registry) {
    // The derived class is registered last, so finding it means the work below was already done.
    if (registry.Of<Mbk_MeshBaker>()) return;
    Engine::RegisterRenderTypes(registry);
    mbk::util::RegisterBakerUtilityTypes(registry);
    // No factory: Bake is pure virtual, so the base cannot be created.
    registry.Register<Mbk_BakerBase, Engine::Behaviour>("mbk.opt.bake.Mbk_BakerBase")
        .Factory(nullptr)
        .Field("m_autoBake", &Mbk_BakerBase::m_autoBake)
        .Field("m_seprateShadow", &Mbk_BakerBase::m_seprateShadow)
        .Field("m_regionSize", &Mbk_BakerBase::m_regionSize)
        .Field("m_showRegionGizmo", &Mbk_BakerBase::m_showRegionGizmo);
    registry.Register<Mbk_MeshBaker, Mbk_BakerBase>("mbk.opt.bake.Mbk_MeshBaker")
        .Field("shadowMaterial", &Mbk_MeshBaker::shadowMaterial);
}

}  // namespace mbk::opt::bake

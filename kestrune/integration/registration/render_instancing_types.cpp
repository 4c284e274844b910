/*
 * Registers the instanced rendering and mesh baker types and lets scripts build instance data and
 * drive the renderer manager. The types go in before BindInstancing, which looks them up, and that
 * function adds its members at most once per registry.
 */
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/rendering/instancing/instance_data.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "kestrune/rendering/mesh_baker/baker_region_gizmo.h"
#include "kestrune/rendering/mesh_baker/register_types.h"

namespace Kestrune {
namespace {

using Engine::Matrix4x4;
using Engine::ScriptHolding;
using Engine::Script::Bind;
using InstancedRendering::CameraParams;
using InstancedRendering::InstanceData;
using InstancedRendering::InstancedRendererManager;

// Exact, case-sensitive match over the members bound so far; a type with none gives false.
bool HasMember(const Engine::TypeInfo& type, std::string_view name) {
    for (const auto& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

void BindInstancing(Engine::TypeRegistry& registry) {
    // SetData stands for the whole block. It is added in the last chain below, so finding it means
    // the earlier binds have run as well.
    if (HasMember(registry.Get<InstancedRendererManager>(), "SetData"))
        return;  // members are appended: bind once
    // The matrix may already be bound from elsewhere, in which case that binding stays. The
    // constructor without arguments gives the zero matrix, not identity, which scripts get from
    // the static property.
    if (registry.Get<Matrix4x4>().script.holding == ScriptHolding::None)
        Bind<Matrix4x4>(registry, ScriptHolding::Value)
            .Ctor([] { return Matrix4x4::zero; })
            .StaticProperty("identity", [] { return Matrix4x4::identity; })
            .Property("inverse", [](const Matrix4x4& m) { return m.inverse(); });
    // Gives the type its value holding and adds no members, so this binding offers scripts no
    // access to single fields.
    Bind<CameraParams>(registry, ScriptHolding::Value);
    Bind<InstanceData>(registry, ScriptHolding::Shared)
        .Ctor([](Engine::Material* material, Engine::Mesh* mesh, int layer, Engine::Vector4 instanceBounds,
                 std::vector<Matrix4x4> o2w, std::vector<Matrix4x4> w2o,
                 std::vector<Engine::Vector4> positions) {
            // The lists arrive by value and are moved on, which avoids a second copy of each
            // array; make_shared matches the Shared holding named above.
            return std::make_shared<InstanceData>(material, mesh, layer, instanceBounds, std::move(o2w),
                                                  std::move(w2o), std::move(positions));
        });
    Bind<InstancedRendererManager>(registry)
        .Method("Init", &InstancedRendererManager::Init)
        .Method("SetData", &InstancedRendererManager::SetData)
        .Method("StartRendering", &InstancedRendererManager::StartRendering)
        .Method("StopRendering", &InstancedRendererManager::StopRendering)
        .Property("CameraParams", &InstancedRendererManager::CameraParams);
}

}  // namespace

void RegisterRenderInstancingApplicationTypes(Engine::TypeRegistry& registry, Engine::AssetLoaderRegistry&) {
    InstancedRendering::RegisterInstancingTypes(registry);
    mbk::opt::bake::RegisterMeshBakerTypes(registry);
    mbk::opt::bake::RegisterBakerRegionGizmo(registry);
    BindInstancing(registry);
}

}  // namespace Kestrune

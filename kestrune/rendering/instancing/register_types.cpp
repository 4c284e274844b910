/*
 * Makes the culling kernels and the instancing types known to the engine. The two kernel
 * registrations run on every call, while the type registrations run once per registry, guarded by
 * a lookup of InstancedRendererManager. The types of the base and render modules are registered
 * before the ones declared here.
 */
#include "kestrune/rendering/instancing/register_types.h"

#include "engine/render/mesh.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/rendering/instancing/camera_params.h"
#include "kestrune/rendering/instancing/instance_data.h"
#include "kestrune/rendering/instancing/instance_data_controller.h"
#include "kestrune/rendering/instancing/instanced_cull_kernel.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"
#include "kestrune/rendering/instancing/render_mesh_instanced_procedural.h"

namespace Kestrune::InstancedRendering {

void RegisterInstancingTypes(Engine::TypeRegistry& registry) {
    RegisterInstancedCullKernel();
    RegisterProceduralCullKernels();
    // The manager stands for the whole block below: once it is found in this registry, the
    // function returns before registering a type a second time. A type added below therefore needs
    // no guard of its own, as long as the manager is registered here and nowhere earlier.
    if (registry.Of<InstancedRendererManager>()) return;
    RegisterCoreBaseTypes(registry);
    Engine::RegisterRenderTypes(registry);
    // MeshFilter belongs to the engine, so it is registered here just when the registry does not
    // hold it yet, for instance after RegisterRenderTypes has run without adding it.
    if (registry.Of<Engine::MeshFilter>() == nullptr)
        registry.Register<Engine::MeshFilter, Engine::Component>("Engine.MeshFilter")
            .Field("sharedMesh", &Engine::MeshFilter::sharedMesh);
    // Registered ahead of InstancedRendererSetting, which holds a field of this type. The
    // registered name of a field is the string, so renaming the C++ member does not change it.
    registry.Register<CullSetting>("Kestrune.InstancedRendering.CullSetting")
        .Field("cullCompute", &CullSetting::cullCompute)
        .Field("maxCullDistance", &CullSetting::maxCullDistance);
    registry
        .Register<InstancedRendererSetting, Engine::SettingsAsset>(
            "Kestrune.InstancedRendering.InstancedRendererSetting")
        .Field("cullSetting", &InstancedRendererSetting::cullSetting)
        .Field("objectToWorldPropName", &InstancedRendererSetting::objectToWorldPropName)
        .Field("worldToObjectPropName", &InstancedRendererSetting::worldToObjectPropName)
        .Field("visibleIDPropName", &InstancedRendererSetting::visibleIDPropName);
    registry.Register<CameraParams>("Kestrune.InstancedRendering.CameraParams")
        .Field("vpMatrix", &CameraParams::vpMatrix)
        .Field("worldPosition", &CameraParams::worldPosition);
    registry.Register<InstanceData>("Kestrune.InstancedRendering.InstanceData")
        .Field("instanceCount", &InstanceData::instanceCount)
        .Field("material", &InstanceData::material)
        .Field("mesh", &InstanceData::mesh)
        .Field("layer", &InstanceData::layer)
        .Field("renderBounds", &InstanceData::renderBounds)
        .Field("shadowCastingMode", &InstanceData::shadowCastingMode)
        .Field("receiveShadow", &InstanceData::receiveShadow)
        .Field("probeUsage", &InstanceData::probeUsage)
        .Field("instanceBoundExtents", &InstanceData::instanceBoundExtents)
        .Field("o2wMatrices", &InstanceData::o2wMatrices)
        .Field("w2oMatrices", &InstanceData::w2oMatrices)
        .Field("worldPositions", &InstanceData::worldPositions);
    // No fields are listed: the batches, the camera parameters and the two flags are run-time
    // state, set through Init, SetData and StartRendering. This is also the entry that the guard
    // at the top looks for.
    registry.Register<InstancedRendererManager, Engine::Behaviour>(
        "Kestrune.InstancedRendering.InstancedRendererManager");
    registry
        .Register<InstanceDataController, Engine::Behaviour>(
            "Kestrune.InstancedRendering.InstanceDataController")
        .Field("instanceDatas", &InstanceDataController::instanceDatas);
    using Procedural = RenderMeshInstancedProcedural;
    // The five fields are the authored ones, the same set that RenderGroup's copy constructor
    // copies. Buffers, matrix arrays and visibility flags stay out because InitBuffers creates
    // them from objs.
    registry
        .Register<Procedural::RenderGroup>(
            "Kestrune.InstancedRendering.RenderMeshInstancedProcedural.RenderGroup")
        .Field("reference", &Procedural::RenderGroup::reference)
        .Field("activeGroup", &Procedural::RenderGroup::activeGroup)
        .Field("farClipDistance", &Procedural::RenderGroup::farClipDistance)
        .Field("shadowCastingMode", &Procedural::RenderGroup::shadowCastingMode)
        .Field("objs", &Procedural::RenderGroup::objs);
    // mainCamera is not registered, since LateUpdate finds it at run time.
    registry
        .Register<Procedural, Engine::Behaviour>("Kestrune.InstancedRendering.RenderMeshInstancedProcedural")
        .Field("volume", &Procedural::volume)
        .Field("cullingComputeShader", &Procedural::cullingComputeShader)
        .Field("renderGroups", &Procedural::renderGroups)
        .Field("viewCulling", &Procedural::viewCulling);
}

}  // namespace Kestrune::InstancedRendering

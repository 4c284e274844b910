/*
 * Draws one batch whose instance count is decided by the cull kernel. Construction validates the
 * description, uploads the per-instance data and copies the material; Render then binds, culls and
 * draws each time it is called. The argument buffer links the two halves: the cull writes the
 * visible count into it and the indirect draw reads it. After Release the batch can't be used
 * again, and Render returns at once.
 */
#include "kestrune/rendering/instancing/instanced_renderer.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/render/compute_shader.h"
#include "engine/render/graphics.h"
#include "engine/render/shader_property.h"
#include "kestrune/rendering/instancing/instanced_cull_kernel.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"

namespace Kestrune::InstancedRendering {
namespace {


}  // namespace

InstancedRenderer::InstancedRenderer(std::shared_ptr<InstanceData> data) : instanceData(std::move(data)) {
    if (!instanceData) throw std::invalid_argument("InstancedRenderer: no description");
    // Both checks come before CreateBuffer, which dereferences the mesh and needs a count above
    // zero.
    if (std::string e = instanceData->ArrayError(); !e.empty())
        throw std::invalid_argument("InstancedRenderer: " + e);
    if (std::string e = instanceData->MissingError(); !e.empty())
        throw std::invalid_argument("InstancedRenderer: " + e);
    CreateBuffer();
    // Buffers and the keyword are set on the copy, so batches that share an authored material
    // don't overwrite each other's bindings. The runtime's lifecycle owns the copy and this class
    // keeps only a Ref, which is why Release destroys it through the lifecycle.
    auto copy = instanceData->material->MakeCopy();
    material = Engine::Runtime::Current().lifecycle().Adopt(std::move(copy));
    mesh = instanceData->mesh;
}

InstancedRenderer::~InstancedRenderer() {
    Release();
}

void InstancedRenderer::CreateBuffer() {
    const int n = instanceData->instanceCount;
    const Engine::Mesh& m = *instanceData->mesh;
    const Engine::SubMeshDescriptor sub = m.GetSubMesh(0);
    // The indirect argument layout is index count, instance count, first index, base vertex, first
    // instance. The instance count n is only a start value; UpdateBuffer replaces it before a
    // draw.
    const uint32_t args[5] = {static_cast<uint32_t>(sub.indexCount), static_cast<uint32_t>(n),
                              static_cast<uint32_t>(sub.indexStart), 0u, 0u};
    argsBuffer =
        std::make_unique<Engine::ComputeBuffer>(5, uintSize, Engine::ComputeBufferType::IndirectArguments);
    // Strides are in bytes: 64 for a matrix of 16 floats, 16 for a Vector4. The cull kernel
    // refuses position or index buffers with strides other than 16 and 4.
    objectToWorldBuffer = std::make_unique<Engine::ComputeBuffer>(n, 64);
    worldToObjectBuffer = std::make_unique<Engine::ComputeBuffer>(n, 64);
    worldPositionBuffer = std::make_unique<Engine::ComputeBuffer>(n, 16);
    visibleIDBuffer = std::make_unique<Engine::ComputeBuffer>(n, uintSize, Engine::ComputeBufferType::Append);
    argsBuffer->SetData(std::span<const uint32_t>(args));
    objectToWorldBuffer->SetData(instanceData->o2wMatrices);
    worldToObjectBuffer->SetData(instanceData->w2oMatrices);
    worldPositionBuffer->SetData(instanceData->worldPositions);
}

void InstancedRenderer::Render(const InstancedRendererSetting& setting, const CameraParams& camera) {
    if (!IsAssetValid()) return;
    // On false the arguments still hold an earlier count, so drawing would show stale instances.
    if (!UpdateBuffer(setting, camera)) return;
    const InstanceData& d = *instanceData;
    Engine::Graphics::DrawMeshInstancedIndirect(mesh.Get(), 0, material.Get(), d.renderBounds, *argsBuffer, 0,
                                                nullptr, d.shadowCastingMode, d.receiveShadow, d.layer,
                                                nullptr, d.probeUsage);
}

// Uses the buffers without a null check, so it must not be called after Release; Render makes sure
// of that through IsAssetValid.
bool InstancedRenderer::UpdateBuffer(const InstancedRendererSetting& setting, const CameraParams& camera) {
    const InstancedCullProperties& ids = InstancedCullProperties::Ids();
    SetMaterialBuffer(setting);
    // An append buffer goes on from its counter, so without the reset this frame's indices would
    // land behind those of the last one.
    visibleIDBuffer->SetCounterValue(0);
    const CullSetting& cull = setting.CullSetting();
    Engine::ComputeShader* compute = cull.cullCompute.Get();
    const int kernel = compute ? compute->FindKernel(kKernelName) : -1;
    if (kernel < 0) {
        if (!warnedNoKernel_)
            Engine::Debug::LogError(compute
                                        ? "InstancedRenderer: the cull compute shader '" + compute->name() +
                                              "' has no kernel \"CullMain\"; the batch draws nothing"
                                        : "InstancedRenderer: InstancedRendererSetting names no cull compute "
                                          "shader; the batch draws nothing");
        // Never cleared, so the batch stays quiet even if the setting becomes valid and then
        // breaks again.
        warnedNoKernel_ = true;
        return false;
    }
    const Engine::ThreadGroupSize size = compute->GetKernelThreadGroupSizes(kernel);
    compute->SetBuffer(kernel, ids.positions, worldPositionBuffer.get());
    compute->SetBuffer(kernel, ids.visible, visibleIDBuffer.get());
    compute->SetFloat(ids.distance, cull.maxCullDistance);
    compute->SetInt(ids.count, instanceData->instanceCount);
    compute->SetVector(ids.extents, instanceData->instanceBoundExtents);
    compute->SetMatrix(ids.viewProjection, camera.vpMatrix);
    compute->SetVector(ids.camera, camera.worldPosition);
    // Rounds up so that the last partial group runs: 100 instances at 64 threads give 1.56, hence
    // 2 groups. Integer division would give 1 and lose the last 36 instances.
    const int groups = static_cast<int>(std::ceil(instanceData->instanceCount / static_cast<float>(size.x)));
    compute->Dispatch(kernel, groups, 1, 1);
    // The target is a byte offset: 4 skips the index count and hits the instance count. The copy
    // must follow the dispatch, which moves the counter, and precede the draw.
    Engine::ComputeBuffer::CopyCount(*visibleIDBuffer, *argsBuffer, uintSize);
    return true;
}

// Repeated for each update because the property names come from the setting, which may differ
// between calls.
void InstancedRenderer::SetMaterialBuffer(const InstancedRendererSetting& setting) {
    Engine::Material* m = material.Get();
    if (!m) return;
    if (!m->IsKeywordEnabled(kKeyword)) m->EnableKeyword(kKeyword);
    m->SetBuffer(setting.ObjectToWorldPropName(), objectToWorldBuffer.get());
    m->SetBuffer(setting.WorldToObjectPropName(), worldToObjectBuffer.get());
    m->SetBuffer(setting.VisibleIDPropName(), visibleIDBuffer.get());
}

void InstancedRenderer::Release() {
    if (Engine::Material* m = material.Get()) {
        // The destructor can run after the runtime is gone; then there is no lifecycle left to
        // ask, and only the buffers are freed.
        if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) runtime->lifecycle().Destroy(m);
    }
    // Makes IsAssetValid false, which keeps Render away from the buffers freed below.
    material = nullptr;
    ReleaseComputeBuffer(argsBuffer);
    ReleaseComputeBuffer(objectToWorldBuffer);
    ReleaseComputeBuffer(worldToObjectBuffer);
    ReleaseComputeBuffer(visibleIDBuffer);
    ReleaseComputeBuffer(worldPositionBuffer);
}

// Takes the owning pointer by reference so that it can null it, which lets Release run twice.
void InstancedRenderer::ReleaseComputeBuffer(std::unique_ptr<Engine::ComputeBuffer>& buffer) {
    if (!buffer) return;
    buffer->Release();
    buffer.reset();
}

}  // namespace Kestrune::InstancedRendering

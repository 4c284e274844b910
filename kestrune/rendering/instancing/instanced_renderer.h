#pragma once
// InstancedRenderer: one GPU-instanced batch. It uploads its instances once, then every frame
// resets the visible-index counter, runs the cull kernel "CullMain", copies the counter into the
// instance count of its argument buffer and issues one indirect instanced draw, so the draw of a
// frame draws exactly that frame's visible instances. Visibility never returns to the CPU.
#include <memory>

#include "engine/core/ref.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "kestrune/rendering/instancing/camera_params.h"
#include "kestrune/rendering/instancing/instance_data.h"

namespace Kestrune::InstancedRendering {

class InstancedRendererSetting;

class InstancedRenderer {
public:
    static constexpr int uintSize = 4;
    static constexpr const char* kKernelName = "CullMain";
    static constexpr const char* kKeyword = "_DrawMeshInstancedProcedural";

    // Keeps the description, copies its material (the copy belongs to the batch) and makes the
    // buffers. Throws std::invalid_argument, making nothing, for a description whose arrays do
    // not match its instance count or that has no instances, mesh or material.
    explicit InstancedRenderer(std::shared_ptr<InstanceData> instanceData);
    ~InstancedRenderer();
    InstancedRenderer(const InstancedRenderer&) = delete;
    InstancedRenderer& operator=(const InstancedRenderer&) = delete;

    // Culls and draws when IsAssetValid; a setting without a cull shader or kernel draws nothing
    // (logged once per batch).
    void Render(const InstancedRendererSetting& setting, const CameraParams& camera);
    bool IsAssetValid() const { return material && mesh; }
    // Culls into the visible-index buffer and copies the count into the arguments; false when
    // the setting has no cull kernel.
    bool UpdateBuffer(const InstancedRendererSetting& setting, const CameraParams& camera);
    void SetMaterialBuffer(const InstancedRendererSetting& setting);
    // Destroys the material copy and frees the buffers (idempotent).
    void Release();
    static void ReleaseComputeBuffer(std::unique_ptr<Engine::ComputeBuffer>& buffer);

    std::shared_ptr<InstanceData> instanceData;
    Engine::Ref<Engine::Material> material;
    Engine::Ref<Engine::Mesh> mesh;
    std::unique_ptr<Engine::ComputeBuffer> argsBuffer;
    std::unique_ptr<Engine::ComputeBuffer> objectToWorldBuffer;
    std::unique_ptr<Engine::ComputeBuffer> worldToObjectBuffer;
    std::unique_ptr<Engine::ComputeBuffer> visibleIDBuffer;
    std::unique_ptr<Engine::ComputeBuffer> worldPositionBuffer;

private:
    void CreateBuffer();
    bool warnedNoKernel_ = false;
};

}  // namespace Kestrune::InstancedRendering

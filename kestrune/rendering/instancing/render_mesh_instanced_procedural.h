#pragma once
// RenderMeshInstancedProcedural: groups of mesh renderers culled on the GPU every frame against
// the main camera with the kernel "ViewCulling" (or "Default"). A drawn group (activeGroup false)
// is drawn by one indirect instanced draw of its reference mesh with the visible count; an
// active group keeps its renderers and switches each on or off from visibility flags read back
// asynchronously (the last completed read-back; one for older buffers is dropped). The read-back
// storage is the group's own and reused, so a warm frame allocates nothing. Buffers are sized at
// enable: a new object list takes effect at the next enable.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "kestrune/rendering/instancing/graphics_buffer.h"

namespace Kestrune::InstancedRendering {

class RenderMeshInstancedProcedural final : public Engine::Behaviour {
public:
    static constexpr const char* kKeyword = "_DrawMeshInstancedProcedural";
    static constexpr unsigned kThreadsPerGroup = 64;

    struct RenderGroup {
        std::unique_ptr<Lurin::Graphics::Buffer> _ObjectToWorldBuffer;
        std::unique_ptr<Lurin::Graphics::Buffer> _WorldToObjectBuffer;
        std::unique_ptr<Lurin::Graphics::Buffer> boundsBuffer;
        std::unique_ptr<Lurin::Graphics::Buffer> visibleInstanceOnlyTransformBuffer;
        std::unique_ptr<Lurin::Graphics::Buffer> visibleTransformIDBuffer;
        std::vector<uint32_t> visibleTransformID;
        std::unique_ptr<Lurin::Graphics::Buffer> argsBuffer;
        std::vector<Engine::Matrix4x4> o2w, w2o;
        std::vector<Engine::Bounds> bounds;
        std::array<uint32_t, 5> args{};
        Engine::Ref<Engine::Material> instancedMaterial;
        // Authored.
        Engine::Ref<Engine::MeshFilter> reference;
        bool activeGroup = true;
        float farClipDistance = 150;
        Engine::ShadowCastingMode shadowCastingMode = Engine::ShadowCastingMode::On;
        std::vector<Engine::Ref<Engine::MeshRenderer>> objs;

        RenderGroup() = default;
        // Copies the authored fields only (runtime buffers and arrays are not shared).
        RenderGroup(const RenderGroup& other);
        RenderGroup& operator=(const RenderGroup& other);
        RenderGroup(RenderGroup&&) noexcept = default;
        RenderGroup& operator=(RenderGroup&&) noexcept = default;

        int objectCount() const { return static_cast<int>(objs.size()); }
        void SetObjects(std::vector<Engine::Ref<Engine::MeshRenderer>> list) { objs = std::move(list); }
        const std::vector<Engine::Ref<Engine::MeshRenderer>>& GetObjects() const { return objs; }
        // The number of objects the buffers were built for (0: none built).
        int builtCount() const { return built_; }

        // Builds the buffers for the current objects (none for an empty group).
        void InitBuffers();
        void UpdateBuffer(bool updateAllObjects, bool updateArgs);
        // Refreshes one object's matrices and box and uploads the arrays again (not the
        // arguments). Throws std::out_of_range for an index outside the built objects.
        void UpdateTransform(int index);
        void Draw(Engine::ComputeShader* cullingComputeShader, int kernel,
                  const Engine::Matrix4x4& viewMatrix, const Engine::Matrix4x4& projectionMatrix,
                  bool viewCulling, Engine::LightProbeUsage lightProbeUsage,
                  Engine::LightProbeProxyVolume* volume, RenderMeshInstancedProcedural& owner, int index);
        // Frees every buffer and switches the keyword off on the reference's shared material.
        void Dispose();
        // Frees the matrix, bounds and visibility buffers (arguments and keyword kept).
        void DispBuffers();
        // Copies a read-back of the flag buffer; one for another generation of buffers is dropped.
        void TakeReadback(uint64_t generation, std::span<const uint32_t> flags);
        uint64_t generation() const { return generation_; }

    private:
        struct FlagReadback;  // the flags on their way back to the main thread (see the .cpp)

        void ReadObject(int i);
        Engine::Material* SharedMaterial() const;
        void RequestReadback(RenderMeshInstancedProcedural& owner, int index);
        int built_ = 0;
        uint64_t generation_ = 0;
        std::shared_ptr<FlagReadback> readback_;
    };

    Engine::Ref<Engine::LightProbeProxyVolume> volume;
    Engine::Ref<Engine::ComputeShader> cullingComputeShader;
    std::vector<RenderGroup> renderGroups;
    bool viewCulling = true;
    Engine::Ref<Engine::Camera> mainCamera;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // UpdateTransform of one object of one group; throws std::out_of_range for bad indices.
    void UpdateObject(int rgIndex, int index);
    void UpdateAllBuffer();
    void DisposeAllBuffer();

private:
    bool warnedNoShader_ = false;
};

// Registers the built-in kernels "ViewCulling" (box in the frustum of _PMatrix x _VMatrix and
// within _MaxDrawDistance of the camera) and "Default" (everything visible) under the program
// "Kestrune/ProceduralCull" (idempotent).
void RegisterProceduralCullKernels();
inline constexpr const char* kProceduralCullProgram = "Kestrune/ProceduralCull";

}  // namespace Kestrune::InstancedRendering

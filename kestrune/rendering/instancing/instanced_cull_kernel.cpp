/*
 * Runs instance culling on the CPU as a compute kernel. A dispatch hands CullMain a range of
 * thread groups, which it turns into a range of instance indices; each is tested against the
 * distance and frustum, and the survivors are appended to the visible buffer. Properties are found
 * through the same cached ids that the renderer uses to set them.
 */
#include "kestrune/rendering/instancing/instanced_cull_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/compute_buffer.h"
#include "engine/render/compute_shader.h"
#include "engine/render/shader_property.h"

namespace Kestrune::InstancedRendering {

// For a point p, row i times p is a clip coordinate and row 3 times p is w, so -w <= x becomes (r3
// + r0) * p >= 0 and x <= w becomes (r3 - r0) * p >= 0. The planes are not normalised, which is
// fine for a sign test: distance and box radius scale alike.
FrustumPlanes::FrustumPlanes(const Engine::Matrix4x4& m) {
    const Engine::Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
}

const InstancedCullProperties& InstancedCullProperties::Ids() {
    using Engine::ShaderProperty;
    // The order must match the member order of the struct, since all of them are int and a swap
    // would compile.
    static const InstancedCullProperties ids{ShaderProperty::PropertyToID("allInstanceWorldPosition"),
                                             ShaderProperty::PropertyToID("visibleID"),
                                             ShaderProperty::PropertyToID("cullDistance"),
                                             ShaderProperty::PropertyToID("maxInstanceCount"),
                                             ShaderProperty::PropertyToID("instanceBoundExtents"),
                                             ShaderProperty::PropertyToID("_VPMatrix"),
                                             ShaderProperty::PropertyToID("cameraWorldPosition")};
    return ids;
}

namespace {

void CullMain(const Engine::ComputeDispatch& d) {
    const InstancedCullProperties& ids = InstancedCullProperties::Ids();
    Engine::ComputeBuffer* positions = d.Buffer(ids.positions);
    Engine::ComputeBuffer* visible = d.Buffer(ids.visible);
    // As<Vector4> and the uint32_t appends rely on these strides; with other buffers the kernel
    // appends nothing.
    if (!positions || !visible || positions->stride() != 16 || visible->stride() != 4) return;
    // Without a matrix all planes are zero, so every d + r is 0 and the frustum rejects nothing.
    const FrustumPlanes frustum(d.shader.GetMatrix(ids.viewProjection).value_or(Engine::Matrix4x4::zero));
    const float distance = d.Float(ids.distance);
    const Engine::Vector4 extents = d.shader.GetVector(ids.extents).value_or(Engine::Vector4());
    const Engine::Vector4 camera = d.shader.GetVector(ids.camera).value_or(Engine::Vector4());
    const auto all = positions->As<Engine::Vector4>();
    const int64_t limit = std::min<int64_t>(d.Int(ids.count), static_cast<int64_t>(all.size()));
    const int64_t threads = d.size.x;
    // With 64 threads and 100 instances, group 0 covers 0 to 63 and group 1 covers 64 to 99, its
    // end of 128 being cut to the limit. A negative count gives begin equal to end, hence no work.
    const int64_t begin = std::min<int64_t>(d.firstGroup * threads, limit);
    const int64_t end = std::min<int64_t>(d.endGroup * threads, limit);
    uint32_t batch[256];
    int used = 0;
    for (int64_t i = begin; i < end; ++i) {
        if (!IsInstanceVisible(frustum, all[i], extents, camera, distance)) continue;
        batch[used++] = static_cast<uint32_t>(i);
        // Indices go out in blocks to keep the number of appends low, and a full block must leave
        // before the next write. With 300 visible instances, 256 go out here and 44 after the
        // loop.
        if (used == 256) {
            visible->AppendRange(batch);
            used = 0;
        }
    }
    visible->AppendRange(std::span<const uint32_t>(batch, used));
}

}  // namespace

void RegisterInstancedCullKernel() {
    Engine::ComputeKernels::Register(kInstancedCullProgram, "CullMain",
                                     {{kInstancedCullGroupSize, 1, 1}, &CullMain});
}

}  // namespace Kestrune::InstancedRendering

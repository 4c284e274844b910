#pragma once
// The built-in instance culling kernel "CullMain" of the program "Kestrune/InstancedCull"
// (64 threads along X): it appends to "visibleID" the index of every instance among the first
// "maxInstanceCount" positions of "allInstanceWorldPosition" whose box (position +- the xyz of
// "instanceBoundExtents") touches the view frustum of "_VPMatrix" and whose position lies within
// "cullDistance" of "cameraWorldPosition" (no distance limit when "cullDistance" is 0 or less).
#include <cmath>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"

namespace Kestrune::InstancedRendering {

inline constexpr const char* kInstancedCullProgram = "Kestrune/InstancedCull";
inline constexpr unsigned kInstancedCullGroupSize = 64;

// The frustum planes of a view-projection matrix (a x + b y + c z + d >= 0 inside; clip space
// -w <= x, y, z <= w).
struct FrustumPlanes {
    Engine::Vector4 planes[6];
    explicit FrustumPlanes(const Engine::Matrix4x4& vp);
};

// The kernel's test for one instance.
inline bool IsInstanceVisible(const FrustumPlanes& frustum, const Engine::Vector4& p,
                              const Engine::Vector4& e, const Engine::Vector4& camera, float cullDistance) {
    if (cullDistance > 0) {
        const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        if (dx * dx + dy * dy + dz * dz > cullDistance * cullDistance) return false;
    }
    bool inside = true;
    for (const Engine::Vector4& n : frustum.planes) {
        const float d = n.x * p.x + n.y * p.y + n.z * p.z + n.w;
        const float r = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        inside &= d + r >= 0;
    }
    return inside;
}

// The ids of the kernel's properties, which the renderer sets (looked up once).
struct InstancedCullProperties {
    int positions, visible, distance, count, extents, viewProjection, camera;
    static const InstancedCullProperties& Ids();
};

// Registers the kernel (idempotent).
void RegisterInstancedCullKernel();

}  // namespace Kestrune::InstancedRendering

#pragma once
// The main camera's matrices as the instanced renderer hands them to its culling kernel.
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"

namespace Kestrune::InstancedRendering {

struct CameraParams {
    Engine::Matrix4x4 vpMatrix = Engine::Matrix4x4::zero;  // projection x world-to-camera
    Engine::Vector4 worldPosition{0, 0, 0, 0};             // w = 1 once set from a camera
};

}  // namespace Kestrune::InstancedRendering

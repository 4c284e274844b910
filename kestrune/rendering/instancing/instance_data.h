#pragma once
// InstanceData: the description of one instanced batch (one mesh, one material, per-instance
// matrices and positions), authored in scenes or built by its constructor for scripts.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Kestrune::InstancedRendering {

struct InstanceData {
    int instanceCount = 0;
    Engine::Ref<Engine::Material> material;
    Engine::Ref<Engine::Mesh> mesh;
    int layer = 0;
    // World box of the whole batch handed to the draw.
    Engine::Bounds renderBounds{Engine::Vector3(350, 350, 350), Engine::Vector3(700, 700, 700)};
    Engine::ShadowCastingMode shadowCastingMode = Engine::ShadowCastingMode::Off;
    bool receiveShadow = false;
    Engine::LightProbeUsage probeUsage = Engine::LightProbeUsage::Off;
    Engine::Vector4 instanceBoundExtents;
    std::vector<Engine::Matrix4x4> o2wMatrices;
    std::vector<Engine::Matrix4x4> w2oMatrices;
    std::vector<Engine::Vector4> worldPositions;

    InstanceData() = default;
    // instanceCount is the number of positions; the matrix arrays must have as many entries
    // (std::invalid_argument otherwise).
    InstanceData(Engine::Material* material, Engine::Mesh* mesh, int layer, Engine::Vector4 instanceBounds,
                 std::vector<Engine::Matrix4x4> o2wMatrices, std::vector<Engine::Matrix4x4> w2oMatrices,
                 std::vector<Engine::Vector4> worldPositions);

    // Why the arrays do not match instanceCount ("" when they do).
    std::string ArrayError() const;
    // Why no batch can be made for the description (no instances, no mesh or no material;
    // "" when one can).
    std::string MissingError() const;
};

}  // namespace Kestrune::InstancedRendering

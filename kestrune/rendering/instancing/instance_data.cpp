/*
 * Builds batch descriptions and tells whether one is usable. The two checks return text instead of
 * throwing, so that each caller can add its own prefix; ArrayError covers sizes, MissingError
 * covers absent content.
 */
#include "kestrune/rendering/instancing/instance_data.h"

#include <stdexcept>

namespace Kestrune::InstancedRendering {

// instanceCount is declared first and so is initialised first, reading the size of positions
// before the last initialiser moves that vector away. Moving the member down in the struct would
// make the count wrong.
InstanceData::InstanceData(Engine::Material* material_, Engine::Mesh* mesh_, int layer_,
                           Engine::Vector4 instanceBounds, std::vector<Engine::Matrix4x4> o2w,
                           std::vector<Engine::Matrix4x4> w2o, std::vector<Engine::Vector4> positions)
    : instanceCount(static_cast<int>(positions.size())),
      material(material_),
      mesh(mesh_),
      layer(layer_),
      instanceBoundExtents(instanceBounds),
      o2wMatrices(std::move(o2w)),
      w2oMatrices(std::move(w2o)),
      worldPositions(std::move(positions)) {
    // Three positions with two object-to-world matrices throw "o2wMatrices has 2 entries for 3
    // instances".
    if (std::string error = ArrayError(); !error.empty())
        throw std::invalid_argument("InstanceData: " + error);
}

std::string InstanceData::ArrayError() const {
    auto check = [&](const char* name, size_t size) -> std::string {
        if (size == static_cast<size_t>(instanceCount)) return {};
        return std::string(name) + " has " + std::to_string(size) + " entries for " +
               std::to_string(instanceCount) + " instances";
    };
    // Tested before the sizes, because the cast to size_t would turn -1 into a huge count and give
    // a misleading message.
    if (instanceCount < 0) return "instanceCount " + std::to_string(instanceCount) + " is negative";
    for (const std::string& e :
         {check("o2wMatrices", o2wMatrices.size()), check("w2oMatrices", w2oMatrices.size()),
          check("worldPositions", worldPositions.size())})
        if (!e.empty()) return e;
    return {};
}

std::string InstanceData::MissingError() const {
    if (instanceCount == 0) return "it has no instances";
    if (!mesh) return "it has no mesh";
    if (!material) return "it has no material";
    return {};
}

}  // namespace Kestrune::InstancedRendering

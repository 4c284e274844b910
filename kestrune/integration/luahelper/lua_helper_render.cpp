// LuaHelper: meshes, materials, blits, bloom and tweens.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/tween/tweener.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"

namespace Kestrune {

std::unique_ptr<Engine::Mesh> LuaHelper::GenerateMapMesh(int quadrangleCount) {
    // Keeps 4 * quadrangleCount within int: the largest accepted count is 536870911, giving
    // 2147483644 vertices. The check has to come before the multiplication.
    if (quadrangleCount < 0 || quadrangleCount > std::numeric_limits<int>::max() / 4)
        throw std::invalid_argument(fmt::format("GenerateMapMesh: {} is not a quadrangle count", quadrangleCount));
    const int vertexCount = 4 * quadrangleCount;
    std::vector<int> triangles;
    // The index count is computed in size_t because six per quad can exceed int even for an
    // accepted count.
    triangles.reserve(static_cast<size_t>(quadrangleCount) * 6);
    // Two quads give the indices 0 1 2, 0 2 3, 4 5 6, 4 6 7.
    for (int first = 0; first < vertexCount; first += 4)
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    auto mesh = std::make_unique<Engine::Mesh>();
    mesh->SetVertices(std::vector<Engine::Vector3>(vertexCount));
    mesh->SetUv(std::vector<Engine::Vector2>(vertexCount));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

LuaHelper::SpecialShareMaterials LuaHelper::InstanceSpecialShareMaterials(
    const std::vector<Engine::Material*>& sharedMaterials, const std::vector<std::string>& exceptKey) {
    SpecialShareMaterials out;
    // Starting from the full list keeps every index in place, so the loop only overwrites the
    // slots that get a copy.
    out.materials = sharedMaterials;
    for (size_t i = 1; i < sharedMaterials.size(); ++i) {
        const Engine::Material* shared = sharedMaterials[i];
        if (shared == nullptr) continue;
        const std::string& name = shared->name();
        // Because copies carry the suffix, passing a result back in makes no copies of copies.
        if (name.find("(Clone)") != std::string::npos ||
            std::find(exceptKey.begin(), exceptKey.end(), name) != exceptKey.end())
            continue;
        std::unique_ptr<Engine::Material> copy = shared->MakeCopy();
        copy->SetName(name + "(Clone)");
        // The list holds a plain pointer while copies owns the material, so copies must outlive
        // any use of the list. Moving the struct is fine, since the materials themselves stay put.
        out.materials[i] = copy.get();
        out.copies.push_back(std::move(copy));
    }
    return out;
}

void LuaHelper::SetRefrectionUVOffsetIntensity(float value) { MobileBloom::SetRefrectionUVOffsetIntensity(value); }

void LuaHelper::BlitRenderTexture(Engine::Texture* source, Engine::RenderTexture* dest, Engine::Material* mat, int pass) {
    if (source == nullptr) throw std::invalid_argument("BlitRenderTexture: the source texture is nil");
    if (dest == nullptr) throw std::invalid_argument("BlitRenderTexture: the destination render texture is nil");
    if (mat == nullptr) throw std::invalid_argument("BlitRenderTexture: the material is nil");
    // A material with 2 passes accepts -1, 0 and 1.
    if (pass < -1 || pass >= mat->passCount())
        throw std::invalid_argument(
            fmt::format("BlitRenderTexture: the material '{}' has no pass {} (it has {})", mat->name(), pass, mat->passCount()));
    Engine::Graphics::Blit(source, dest, mat, pass);
}

void LuaHelper::ChangeValuesForceFloat(Engine::Tween* tweener, float from, float to, float newDuration) {
    if (tweener == nullptr) throw std::invalid_argument("ChangeValuesForceFloat: the tween is nil");
    // The cast also tells the value type: a tween of anything but float gives null and is refused
    // before its values are touched.
    auto* floats = dynamic_cast<Engine::Tweener<float>*>(tweener);
    if (floats == nullptr) throw std::invalid_argument("ChangeValuesForceFloat: the tween does not tween a number");
    // Written as a negation so that NaN, which fails every comparison, is refused along with
    // negative durations.
    if (!(newDuration >= 0))
        throw std::invalid_argument(fmt::format("ChangeValuesForceFloat: the duration {} is not a number >= 0", newDuration));
    floats->ChangeValues(from, to, newDuration);
}

}  // namespace Kestrune

/*
 * Merges part meshes into one skinned mesh in two passes over the same parts. The first checks the
 * avatar bone indexes and adds up sizes and bounds; the second fills the arrays part by part, with
 * o and t as the running vertex and index offsets. Bones go through two tables: boneInd is shared
 * by all parts of a combine, while _slotMap is rebuilt for each part. The finished arrays are
 * swapped into the mesh at the very end.
 */
#include "kestrune/characters/combining/skinned_mesh_combiner.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "kestrune/characters/combining/bone_remap.h"
#include "kestrune/characters/settings/character_settings.h"

namespace Kestrune::Character {
namespace {

// Logs the reason and hands back an empty result, so that Combine can refuse in a single return.
CombinedMeshInfo Refuse(size_t part, const std::string& why) {
    Engine::Debug::LogError("SkinnedMeshCombiner: part " + std::to_string(part) + ": " + why);
    return {};
}

}  // namespace

std::vector<UVMap> SkinnedMeshCombiner::MakeUVMaps(const CharacterSettings& settings) {
    std::vector<UVMap> maps;
    const auto& shaders = settings.ShaderSettings();
    // The mesh carries one set of texture coordinates for all atlases, so only the first shader
    // setting's size and each part's first rectangle are used.
    const float w = shaders.empty() ? 1024.0f : static_cast<float>(shaders.front().TextureSize().x);
    const float h = shaders.empty() ? 1024.0f : static_cast<float>(shaders.front().TextureSize().y);
    for (const PartModelSettings& part : settings.PartSettings()) {
        // An identity map is still added, because Combine looks the maps up by part index and a
        // gap would shift the later parts.
        if (part.UVRects().empty() || w <= 0 || h <= 0) {
            maps.push_back(UVMap{});
            continue;
        }
        const Engine::Vector4 r = part.UVRects().front().UVRectR;
        // A rectangle at x 512 with width 256 in an atlas 1024 wide gives m00 = 0.25 and m01 =
        // 0.5, so u from 0 to 1 lands on 0.5 to 0.75.
        maps.push_back(UVMap{r.z / w, r.x / w, r.w / h, r.y / h});
    }
    return maps;
}

CombinedMeshInfo SkinnedMeshCombiner::Combine(std::span<MeshInfo* const> sourceInfos,
                                              Engine::Ref<Engine::Mesh>& combinedMesh) {
    // The flag is set even if no settings were loaded, and the maps are not made again afterwards,
    // so the settings have to be loaded before the first combine.
    if (!_uvMapsMade) {
        if (const CharacterSettings* settings = CharacterSettings::Loaded()) _uvMaps = MakeUVMaps(*settings);
        _uvMapsMade = true;
    }

    // Totals and bounds; the avatar bone indexes are checked here, the vertices' bone slots while
    // remapping (the combined mesh is only touched once everything is built).
    size_t vertexTotal = 0, indexTotal = 0;
    Engine::Bounds meshBounds, localBounds;
    for (size_t p = 0; p < sourceInfos.size(); ++p) {
        const MeshInfo* info = sourceInfos[p];
        const Engine::Mesh* mesh = info ? info->mesh.Get() : nullptr;
        if (!mesh) continue;
        const size_t slots = info->boneIndexes.size();
        // Slots that no vertex uses are checked too. The second pass relies on this when it
        // indexes boneInd without a test of its own.
        for (size_t b = 0; b < slots; ++b)
            if (info->boneIndexes[b] < 0 || info->boneIndexes[b] >= MaxBindpos)
                return Refuse(p, "bone slot " + std::to_string(b) + " has the avatar bone index " +
                                     std::to_string(info->boneIndexes[b]) + " (0 to " +
                                     std::to_string(MaxBindpos - 1) + " expected)");
        vertexTotal += mesh->vertices().size();
        indexTotal += mesh->triangles().size();
        meshBounds.Encapsulate(mesh->bounds());
        localBounds.Encapsulate(info->localBound);
    }

    // After an earlier combine these are the arrays swapped out of the mesh, so their old contents
    // mean nothing here: what is not resized and refilled has to be cleared.
    Engine::MeshArrays& a = _arrays;
    a.vertices.resize(vertexTotal);
    a.normals.resize(vertexTotal);
    a.uv.resize(vertexTotal);
    a.uv2.clear();
    a.tangents.clear();
    a.colors.clear();
    a.boneWeights.resize(vertexTotal);
    a.triangles.resize(indexTotal);
    a.bindposes.clear();
    a.bindposes.reserve(MaxBindpos);
    _usedBone.clear();
    // At most MaxBindpos bones can be listed, so slot + 1 fits in a byte.
    std::array<uint8_t, MaxBindpos> boneInd{};  // avatar bone -> 1 + slot in the used list, 0: unused

    size_t o = 0, t = 0;
    for (size_t p = 0; p < sourceInfos.size(); ++p) {
        const MeshInfo* info = sourceInfos[p];
        const Engine::Mesh* mesh = info ? info->mesh.Get() : nullptr;
        if (!mesh) continue;
        const size_t n = mesh->vertices().size();
        const auto& weights = mesh->boneWeights();
        const auto& bindposes = mesh->bindposes();
        // Source bone slot -> combined slot. The slots are registered in order of first use by a
        // scan that stops once every slot was met, then every vertex is remapped by table.
        const size_t usable = std::min(info->boneIndexes.size(), bindposes.size());
        _slotMap.assign(usable, -1);
        int* __restrict slotMap = _slotMap.data();
        size_t unseen = usable;
        for (size_t v = 0; v < weights.size() && unseen > 0; ++v) {
            const Engine::BoneWeight& w = weights[v];
            for (int b : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}) {
                // The cast turns a negative slot into a huge number, so one comparison rejects
                // both kinds of bad slot.
                if (static_cast<unsigned>(b) >= usable || slotMap[b] >= 0) continue;  // bad ones fail below
                const int avatarBone = info->boneIndexes[b];
                // With two bones already listed, a new avatar bone 7 becomes slot 2 and boneInd[7]
                // becomes 3. A later part that uses bone 7 finds the 3 and maps to slot 2 without
                // adding a bind pose.
                if (boneInd[avatarBone] == 0) {
                    _usedBone.push_back(avatarBone);
                    boneInd[avatarBone] = static_cast<uint8_t>(_usedBone.size());
                    a.bindposes.push_back(bindposes[b]);
                }
                slotMap[b] = boneInd[avatarBone] - 1;
                --unseen;
            }
        }
        // A mesh without weights has listed no bones above; the default weights keep this array in
        // step with the vertices.
        if (weights.empty()) {
            std::fill_n(a.boneWeights.begin() + o, n, Engine::BoneWeight{});
        } else {
            // Slots no vertex names are still -1 (the scan met every vertex): any value will do.
            for (size_t b = 0; b < usable; ++b) slotMap[b] = std::max(slotMap[b], 0);
            if (!RemapBoneSlots(weights, a.boneWeights.data() + o, {slotMap, usable}))
                return Refuse(p, "a vertex uses a bone slot outside its " +
                                     std::to_string(info->boneIndexes.size()) + " bone indexes and " +
                                     std::to_string(bindposes.size()) + " bind poses");
        }
        std::copy(mesh->vertices().begin(), mesh->vertices().end(), a.vertices.begin() + o);
        if (mesh->normals().empty())
            std::fill_n(a.normals.begin() + o, n, Engine::Vector3());
        else
            std::copy(mesh->normals().begin(), mesh->normals().end(), a.normals.begin() + o);
        // p counts skipped parts as well, so a part keeps its own map when an earlier one has no
        // mesh.
        const UVMap map = p < _uvMaps.size() ? _uvMaps[p] : UVMap{};
        const auto& uv = mesh->uv();
        Engine::Vector2* __restrict uvOut = a.uv.data() + o;
        // Without coordinates, each vertex gets the point that (0, 0) maps to, the corner (m01,
        // m11) of the part's rectangle.
        if (uv.empty()) {
            std::fill_n(uvOut, n, map.Map(Engine::Vector2()));
        } else {
            const Engine::Vector2* __restrict uvIn = uv.data();
            const float m00 = map.m00, m01 = map.m01, m10 = map.m10, m11 = map.m11;
            for (size_t v = 0; v < n; ++v)
                uvOut[v] = Engine::Vector2{m01 + m00 * uvIn[v].x, m11 + m10 * uvIn[v].y};
        }
        const auto& tris = mesh->triangles();
        const int offset = static_cast<int>(o);
        const int* __restrict triIn = tris.data();
        int* __restrict triOut = a.triangles.data() + t;
        // Each part's indexes start from 0 and move up by the vertices already placed: after a
        // part of 100 vertices, 0, 1, 2 becomes 100, 101, 102.
        for (size_t i = 0; i < tris.size(); ++i) triOut[i] = triIn[i] + offset;
        o += n;
        t += tris.size();
    }

    // An existing mesh is refilled in place, so other holders of it see the new content.
    if (!combinedMesh) {
        auto made = std::make_unique<Engine::Mesh>();
        made->SetName("CombinedMesh");
        combinedMesh = Engine::Runtime::Current().lifecycle().Adopt(std::move(made));
    }
    combinedMesh->SwapArrays(a);
    // This is the union of the parts' own bounds from the first pass; it is not measured from the
    // merged vertices.
    combinedMesh->SetBounds(meshBounds);
    // Entry i of the bone list belongs to bind pose i, as the two were appended together.
    return {combinedMesh.Get(), _usedBone, localBounds};
}

}  // namespace Kestrune::Character

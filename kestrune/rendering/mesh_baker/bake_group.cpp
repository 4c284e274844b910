#include "kestrune/rendering/mesh_baker/bake_group.h"

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "kestrune/rendering/baker_utility/mesh_util.h"
#include "kestrune/rendering/baker_utility/node_util.h"
#include "kestrune/rendering/mesh_baker/mesh_baker.h"

namespace mbk::opt::bake::util {
namespace {

// The renderer's material slots: a skinned renderer's materials, or a mesh renderer's shared
// material followed by its additional ones.
struct MaterialSlots {
    const Engine::SkinnedMeshRenderer* skinned = nullptr;
    const Engine::MeshRenderer* mesh = nullptr;

    MaterialSlots(const Engine::SkinnedMeshRenderer* s, const Engine::MeshRenderer* m)
        : skinned(s), mesh(m) {}
    int Count() const {
        if (skinned) return static_cast<int>(skinned->sharedMaterials.size());
        if (mesh)
            return mesh->sharedMaterial || !mesh->additionalMaterials.empty()
                       ? 1 + static_cast<int>(mesh->additionalMaterials.size())
                       : 0;
        return 0;
    }
    Engine::Material* At(int i) const {
        if (skinned) return skinned->sharedMaterials[static_cast<size_t>(i)].Get();
        return i == 0 ? mesh->sharedMaterial.Get()
                      : mesh->additionalMaterials[static_cast<size_t>(i) - 1].Get();
    }
};

struct SubMeshKey {
    const Engine::Mesh* mesh;
    int submesh;
    bool operator==(const SubMeshKey&) const = default;
};

struct SubMeshKeyHash {
    size_t operator()(const SubMeshKey& k) const {
        return std::hash<const void*>{}(k.mesh) * 31 + static_cast<size_t>(k.submesh);
    }
};

}  // namespace

bool Mbk_BakeGroup::IsSkinned() const {
    if (m_BakeUnits.empty()) return false;
    return dynamic_cast<const Engine::SkinnedMeshRenderer*>(m_BakeUnits.front().Renderer()) != nullptr;
}

std::vector<Engine::CombineInstance> Mbk_BakeGroup::ToCombineInstances() const {
    std::vector<Engine::CombineInstance> out;
    out.reserve(m_BakeUnits.size());
    for (const Mbk_BakeUnit& u : m_BakeUnits) {
        const Engine::Renderer* r = u.Renderer();
        out.push_back({u.SharedMesh(), u.SubMeshID(),
                       r ? r->transform()->localToWorldMatrix() : Engine::Matrix4x4::identity});
    }
    return out;
}

void Mbk_BakeGroup::GatherSkin() {
    m_bindPoses.clear();
    m_bones.clear();
    m_boneOffsets.clear();
    for (const Mbk_BakeUnit& u : m_BakeUnits) {
        m_boneOffsets.push_back(static_cast<int>(m_bones.size()));
        const auto* s = dynamic_cast<const Engine::SkinnedMeshRenderer*>(u.Renderer());
        const Engine::Mesh* mesh = u.SharedMesh();
        if (!s || !mesh) continue;
        // The baked vertices are in world space: bind pose x (local-to-world)^-1 poses them alike.
        const Engine::Matrix4x4 toLocal = s->transform()->worldToLocalMatrix();
        for (size_t b = 0; b < s->bones.size(); ++b) {
            m_bones.push_back(s->bones[b]);
            m_bindPoses.push_back(b < mesh->bindposes().size() ? mesh->bindposes()[b] * toLocal : toLocal);
        }
    }
}

int32_t GroupKey::getRegionID(float value, float s) {
    const float sign = value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
    return static_cast<int32_t>(sign * std::trunc((std::fabs(value) + s * 0.5f) / s));
}

void GroupKey::setValue(Engine::Vector3 position, int regionSize) {
    const float s = regionSize == 0 ? 65536.0f : static_cast<float>(std::abs(regionSize));
    x = getRegionID(position.x, s);
    y = getRegionID(position.y, s);
    z = getRegionID(position.z, s);
}

size_t GroupKeyHash::operator()(const GroupKey& k) const {
    const size_t m = k.material ? std::hash<const void*>{}(k.material) * 397 : 0;
    size_t r = std::hash<int32_t>{}(k.x);
    r = r * 31 + std::hash<int32_t>{}(k.y);
    r = r * 31 + std::hash<int32_t>{}(k.z);
    return m ^ r;
}

void Mbk_Collecor::Collect(const Mbk_BakerBase& baker, int regionSize) {
    using mbk::util::Mbk_NodeUtil;
    const Engine::Transform* root = baker.transform();
    // Each candidate with its kind and mesh filter, found once.
    struct Candidate {
        Engine::Renderer* renderer;
        MaterialSlots slots;
        const Engine::MeshFilter* filter;
    };
    std::vector<Candidate> candidates;
    for (Engine::SkinnedMeshRenderer* s :
         Mbk_NodeUtil::ListAllInChildren<Engine::SkinnedMeshRenderer>(root, true))
        candidates.push_back(
            {s, MaterialSlots(s, nullptr), s->gameObject()->GetComponent<Engine::MeshFilter>()});
    if (candidates.empty())
        for (Engine::MeshFilter* f : Mbk_NodeUtil::ListAllInChildren<Engine::MeshFilter>(root, true))
            if (f->sharedMesh)
                if (auto* r = f->gameObject()->GetComponent<Engine::MeshRenderer>())
                    candidates.push_back({r, MaterialSlots(nullptr, r), f});
    // Shared meshes are measured once per bake.
    std::unordered_map<SubMeshKey, Engine::Vector3, SubMeshKeyHash> centres;
    for (const Candidate& candidate : candidates) {
        Engine::Renderer* r = candidate.renderer;
        const MaterialSlots& slots = candidate.slots;
        const int materials = slots.Count();
        Engine::Mesh* mesh = candidate.filter ? candidate.filter->sharedMesh.Get() : nullptr;
        if (materials == 0 || !mesh) continue;
        for (int i = 0; i < mesh->subMeshCount() && i < materials; ++i) {
            Engine::Material* material = slots.At(i);
            if (!material) continue;
            GroupKey key;
            key.material = material;
            auto [centre, fresh] = centres.try_emplace(SubMeshKey{mesh, i});
            if (fresh) centre->second = mbk::util::MeshUtil::GetSubMeshCenter(*mesh, i);
            key.setValue(r->transform()->TransformPoint(centre->second), regionSize);
            auto [it, added] = m_index.emplace(key, m_groupTables.size());
            if (added) {
                Mbk_BakeGroup group;
                group.m_sharedMaterial = material;
                m_groupTables.emplace_back(key, std::move(group));
            }
            m_groupTables[it->second].second.m_BakeUnits.emplace_back().SetValue(mesh, r, i);
        }
    }
}

std::vector<Mbk_BakeGroup> Mbk_Collecor::Groups() const {
    std::vector<Mbk_BakeGroup> out;
    out.reserve(m_groupTables.size());
    for (const auto& [key, group] : m_groupTables) out.push_back(group);
    return out;
}

void Mbk_Collecor::Clear() {
    m_groupTables.clear();
    m_index.clear();
}

}  // namespace mbk::opt::bake::util

/*
 * Sorts the submeshes below a baker into groups that share a material and a grid cell, and
 * prepares those groups for combining. Collect first gathers candidate renderers and their world
 * matrices, in parallel for large sets, then walks them on one thread to assign units, so group
 * order does not depend on scheduling. m_index maps a key to a position in m_groupTables, and the
 * two change together. Groups leave through TakeGroups and their unit arrays can come back through
 * Recycle; GatherSkin is a separate step that needs a group's units to be set.
 */
#include "kestrune/rendering/mesh_baker/bake_group.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "kestrune/rendering/baker_utility/mesh_util.h"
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
    // A null shared material still takes slot 0 when additional ones exist, which keeps slot
    // numbers aligned with submeshes: no shared material and two additional ones count as 3, and
    // At(0) is null.
    int Count() const {
        if (skinned) return static_cast<int>(skinned->sharedMaterials.size());
        if (mesh)
            return mesh->sharedMaterial || !mesh->additionalMaterials.empty()
                       ? 1 + static_cast<int>(mesh->additionalMaterials.size())
                       : 0;
        return 0;
    }
    // Needs 0 <= i < Count(); the index is not checked here.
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

// Local-to-world matrices of transforms, formed as Transform::localToWorldMatrix forms them (the
// transform's local matrix, then each ancestor's, nearest first), with the ancestors' local
// matrices taken once for a run of transforms under the same parent. For one collection only.
class WorldMatrices {
public:
    Engine::Matrix4x4 Of(const Engine::Transform& t) {
        // m_valid tells an empty cache from one filled for a transform without a parent, whose
        // m_parent is null too.
        if (!m_valid || t.parent() != m_parent) {
            m_parent = t.parent();
            m_valid = true;
            m_ancestors.clear();
            for (const Engine::Transform* p = m_parent; p; p = p->parent())
                m_ancestors.push_back(p->localMatrix());
        }
        Engine::Matrix4x4 m = t.localMatrix();
        // Each ancestor multiplies from the left, nearest first, giving root * ... * parent *
        // local.
        for (const Engine::Matrix4x4& a : m_ancestors) m = a * m;
        return m;
    }

private:
    const Engine::Transform* m_parent = nullptr;
    bool m_valid = false;
    std::vector<Engine::Matrix4x4> m_ancestors;
};

}  // namespace

// One collection takes in either skinned or plain mesh renderers, not both, so the first unit
// stands for the rest.
bool Mbk_BakeGroup::IsSkinned() const {
    if (m_BakeUnits.empty()) return false;
    return dynamic_cast<const Engine::SkinnedMeshRenderer*>(m_BakeUnits.front().Renderer()) != nullptr;
}

std::vector<Engine::CombineInstance> Mbk_BakeGroup::ToCombineInstances() const {
    std::vector<Engine::CombineInstance> out;
    ToCombineInstances(out);
    return out;
}

void Mbk_BakeGroup::ToCombineInstances(std::vector<Engine::CombineInstance>& out) const {
    out.clear();
    out.reserve(m_BakeUnits.size());
    for (const Mbk_BakeUnit& u : m_BakeUnits)
        out.push_back({u.SharedMesh(), u.SubMeshID(), u.LocalToWorld()});
}

void Mbk_BakeGroup::GatherSkin() {
    m_bindPoses.clear();
    m_bones.clear();
    m_boneOffsets.clear();
    for (const Mbk_BakeUnit& u : m_BakeUnits) {
        // Recorded before the skip below, so every unit has an offset; units with 20 and 30 bones
        // get 0 and 20. Two submeshes of one renderer add its bones twice.
        m_boneOffsets.push_back(static_cast<int>(m_bones.size()));
        const auto* s = dynamic_cast<const Engine::SkinnedMeshRenderer*>(u.Renderer());
        const Engine::Mesh* mesh = u.SharedMesh();
        if (!s || !mesh) continue;
        // The baked vertices are in world space: bind pose x (local-to-world)^-1 poses them alike.
        const Engine::Matrix4x4 toLocal = s->transform()->worldToLocalMatrix();
        for (size_t b = 0; b < s->bones.size(); ++b) {
            m_bones.push_back(s->bones[b]);
            // A bone beyond the mesh's bind poses is treated as having an identity one.
            m_bindPoses.push_back(b < mesh->bindposes().size() ? mesh->bindposes()[b] * toLocal : toLocal);
        }
    }
}

// Rounds to the nearest cell, halves away from zero, so cells are centred on multiples of s: with
// s = 10, 4 gives 0, 5 gives 1 and -5 gives -1. s must be positive.
int32_t GroupKey::getRegionID(float value, float s) {
    const float sign = value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
    return static_cast<int32_t>(sign * std::trunc((std::fabs(value) + s * 0.5f) / s));
}

void GroupKey::setValue(Engine::Vector3 position, int regionSize) {
    // Size 0 becomes 65536, so positions less than 32768 from the origin on each axis share cell
    // 0; a negative size counts by its magnitude.
    const float s = regionSize == 0 ? 65536.0f : static_cast<float>(std::abs(regionSize));
    x = getRegionID(position.x, s);
    y = getRegionID(position.y, s);
    z = getRegionID(position.z, s);
}

// Uses the same four fields as GroupKey's operator==, so equal keys hash alike.
size_t GroupKeyHash::operator()(const GroupKey& k) const {
    const size_t m = k.material ? std::hash<const void*>{}(k.material) * 397 : 0;
    size_t r = std::hash<int32_t>{}(k.x);
    r = r * 31 + std::hash<int32_t>{}(k.y);
    r = r * 31 + std::hash<int32_t>{}(k.z);
    return m ^ r;
}

// Adds to the groups already held; a fresh set needs Clear or TakeGroups first.
void Mbk_Collecor::Collect(const Mbk_BakerBase& baker, int regionSize) {
    const Engine::Transform* root = baker.transform();
    // The renderers below the baker's children, in the order of a depth-first walk of each child,
    // each with its kind, mesh filter and world matrix, found once. The walk and the matrices only
    // read the objects, so large sets are cut into runs of children on oneTBB; the runs are then
    // read in order.
    const std::vector<Engine::Transform*> noChildren;
    const std::vector<Engine::Transform*>& children = root ? root->children() : noChildren;
    constexpr size_t kChildrenPerRun = 256;
    // Fewer than 512 children make one run, 1000 make 3, and 16384 or more reach the cap of 64.
    const size_t runs = std::max<size_t>(1, std::min<size_t>(64, children.size() / kChildrenPerRun));
    if (m_parts.size() < runs) m_parts.resize(runs);
    const auto gather = [&](auto&& find) {
        const auto run = [&](size_t p) {
            std::vector<Candidate>& out = m_parts[p];
            out.clear();
            // Neighbouring runs share a boundary, so no child is missed or taken twice: 1000
            // children in 3 runs split at 333 and 666.
            find(children, children.size() * p / runs, children.size() * (p + 1) / runs, out);
            // One cache per run, so concurrent runs do not write to the same one.
            WorldMatrices worldMatrices;
            // Candidates failing this test are skipped by the grouping loop too, so their matrix
            // can stay identity.
            for (Candidate& c : out)
                if (MaterialSlots(c.skinned, c.mesh).Count() > 0 && c.filter && c.filter->sharedMesh)
                    c.localToWorld = worldMatrices.Of(*c.renderer->transform());
        };
        if (runs == 1)
            run(0);
        else
            tbb::parallel_for(tbb::blocked_range<size_t>(0, runs, 1),
                              [&](const tbb::blocked_range<size_t>& r) {
                                  for (size_t p = r.begin(); p != r.end(); ++p) run(p);
                              });
        size_t total = 0;
        for (size_t p = 0; p < runs; ++p) total += m_parts[p].size();
        return total;
    };
    using Kids = std::vector<Engine::Transform*>;
    // The mesh of a skinned renderer is read from a mesh filter on the same object; without one
    // the candidate is dropped later.
    size_t candidates = gather([](const Kids& kids, size_t begin, size_t end, std::vector<Candidate>& out) {
        std::vector<Engine::SkinnedMeshRenderer*> found;
        for (size_t i = begin; i < end; ++i) kids[i]->gameObject()->GetComponentsInChildren(found, true);
        for (Engine::SkinnedMeshRenderer* s : found)
            out.push_back({s, s, nullptr, s->gameObject()->GetComponent<Engine::MeshFilter>()});
    });
    // Plain mesh renderers are looked for only when no skinned one was found; a single skinned
    // renderer leaves them all out.
    if (candidates == 0)
        candidates = gather([](const Kids& kids, size_t begin, size_t end, std::vector<Candidate>& out) {
            std::vector<Engine::MeshFilter*> found;
            for (size_t i = begin; i < end; ++i) kids[i]->gameObject()->GetComponentsInChildren(found, true);
            for (Engine::MeshFilter* f : found)
                if (f->sharedMesh)
                    if (auto* r = f->gameObject()->GetComponent<Engine::MeshRenderer>())
                        out.push_back({r, nullptr, r, f});
        });
    // Shared meshes are measured once per bake.
    std::unordered_map<SubMeshKey, Engine::Vector3, SubMeshKeyHash> centres;
    // Neighbouring renderers mostly share a submesh and a group: the last ones found are tried
    // before the tables.
    SubMeshKey lastSubMesh{nullptr, 0};
    Engine::Vector3 lastCentre;
    GroupKey lastKey;
    size_t lastGroup = SIZE_MAX;
    for (size_t p = 0; p < runs; ++p)
        for (const Candidate& candidate : m_parts[p]) {
            Engine::Renderer* r = candidate.renderer;
            const MaterialSlots slots(candidate.skinned, candidate.mesh);
            const int materials = slots.Count();
            Engine::Mesh* mesh = candidate.filter ? candidate.filter->sharedMesh.Get() : nullptr;
            if (materials == 0 || !mesh) continue;
            const Engine::Matrix4x4& localToWorld = candidate.localToWorld;
            // Submeshes without a material slot, and slots without a submesh, are passed over.
            for (int i = 0; i < mesh->subMeshCount() && i < materials; ++i) {
                Engine::Material* material = slots.At(i);
                if (!material) continue;
                GroupKey key;
                key.material = material;
                if (!(lastSubMesh == SubMeshKey{mesh, i})) {
                    lastSubMesh = {mesh, i};
                    auto [centre, fresh] = centres.try_emplace(lastSubMesh);
                    if (fresh) centre->second = mbk::util::MeshUtil::GetSubMeshCenter(*mesh, i);
                    lastCentre = centre->second;
                }
                // The cell comes from the submesh's own centre, so submeshes of one renderer can
                // land in different groups.
                key.setValue(localToWorld.MultiplyPoint3x4(lastCentre), regionSize);
                if (lastGroup == SIZE_MAX || !(key == lastKey)) {
                    // The stored index is the position the new group takes when appended below;
                    // nothing else may be appended in between.
                    auto [it, added] = m_index.try_emplace(key, m_groupTables.size());
                    if (added) {
                        Mbk_BakeGroup group;
                        group.m_sharedMaterial = material;
                        if (!m_spareUnits.empty()) {
                            group.m_BakeUnits = std::move(m_spareUnits.back());
                            m_spareUnits.pop_back();
                        }
                        // Most bakes have one group or a few: the first is sized for every renderer.
                        if (m_groupTables.empty()) group.m_BakeUnits.reserve(candidates);
                        m_groupTables.emplace_back(key, std::move(group));
                    }
                    lastKey = key;
                    lastGroup = it->second;
                }
                // Reached by index, because growing m_groupTables moves its groups.
                m_groupTables[lastGroup].second.m_BakeUnits.emplace_back().SetValue(mesh, r, i, localToWorld);
            }
        }
    // Drops the raw renderer pointers but keeps each array's memory for the next collection.
    for (size_t p = 0; p < runs; ++p) m_parts[p].clear();
}

std::vector<Mbk_BakeGroup> Mbk_Collecor::Groups() const {
    std::vector<Mbk_BakeGroup> out;
    out.reserve(m_groupTables.size());
    for (const auto& [key, group] : m_groupTables) out.push_back(group);
    return out;
}

std::vector<Mbk_BakeGroup> Mbk_Collecor::TakeGroups() {
    std::vector<Mbk_BakeGroup> out;
    out.reserve(m_groupTables.size());
    for (auto& [key, group] : m_groupTables) out.push_back(std::move(group));
    // The moved-from groups and their index entries must go together, or a later Collect would add
    // units to the emptied groups.
    Clear();
    return out;
}

void Mbk_Collecor::Recycle(std::vector<Mbk_BakeGroup>& groups) {
    for (Mbk_BakeGroup& g : groups) {
        // Emptied before storing, because Collect appends to a spare array without clearing it.
        g.m_BakeUnits.clear();
        if (g.m_BakeUnits.capacity() > 0) m_spareUnits.push_back(std::move(g.m_BakeUnits));
    }
    groups.clear();
}

// Spare unit arrays and candidate buffers are kept.
void Mbk_Collecor::Clear() {
    m_groupTables.clear();
    m_index.clear();
}

}  // namespace mbk::opt::bake::util

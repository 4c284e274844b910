#pragma once
// The units of a bake: one submesh of one renderer (Mbk_BakeUnit), the units baked together
// (Mbk_BakeGroup: one material in one cell of the world grid), the key of a group (GroupKey) and
// the collector that groups the renderers below a baker (Mbk_Collecor).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Engine {
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace Engine

namespace mbk::opt::bake {
class Mbk_BakerBase;
}

namespace mbk::opt::bake::util {

class Mbk_BakeUnit {
public:
    Engine::Renderer* Renderer() const { return m_renderer.Get(); }
    Engine::Mesh* SharedMesh() const { return m_sharedMesh.Get(); }
    int SubMeshID() const { return m_subMeshID; }
    // The renderer's local-to-world matrix when the unit was set.
    const Engine::Matrix4x4& LocalToWorld() const { return m_localToWorld; }
    Mbk_BakeUnit& SetValue(Engine::Mesh* mesh, Engine::Renderer* renderer, int subMeshID) {
        return SetValue(mesh, renderer, subMeshID,
                        renderer ? renderer->transform()->localToWorldMatrix() : Engine::Matrix4x4::identity);
    }
    // With the renderer's local-to-world matrix already known.
    Mbk_BakeUnit& SetValue(Engine::Mesh* mesh, Engine::Renderer* renderer, int subMeshID,
                           const Engine::Matrix4x4& localToWorld) {
        m_sharedMesh = mesh;
        m_renderer = renderer;
        m_subMeshID = subMeshID;
        m_localToWorld = localToWorld;
        return *this;
    }

    Engine::Ref<Engine::Renderer> m_renderer;
    Engine::Ref<Engine::Mesh> m_sharedMesh;
    int m_subMeshID = 0;
    Engine::Matrix4x4 m_localToWorld = Engine::Matrix4x4::identity;
};

class Mbk_BakeGroup {
public:
    Engine::Ref<Engine::Material> m_sharedMaterial;
    std::vector<Mbk_BakeUnit> m_BakeUnits;
    // Skinned groups: the bones of every unit's renderer in unit order, and the bind poses of
    // every unit's mesh taken to the world space the baked vertices are in.
    std::vector<Engine::Matrix4x4> m_bindPoses;
    std::vector<Engine::Ref<Engine::Transform>> m_bones;
    // Per unit: the index of its first bone in m_bones.
    std::vector<int> m_boneOffsets;

    int Count() const { return static_cast<int>(m_BakeUnits.size()); }
    // The unit, or null for an index outside the group.
    const Mbk_BakeUnit* Item(int id) const {
        return id < 0 || id >= Count() ? nullptr : &m_BakeUnits[static_cast<size_t>(id)];
    }
    // The first unit's renderer is a skinned-mesh renderer.
    bool IsSkinned() const;
    // One entry per unit: its mesh, submesh and its renderer's local-to-world matrix (as the unit
    // recorded it).
    std::vector<Engine::CombineInstance> ToCombineInstances() const;
    // The same into `out` (emptied first), which keeps its memory.
    void ToCombineInstances(std::vector<Engine::CombineInstance>& out) const;
    // Fills the bones, bind poses and bone offsets of a skinned group from its units.
    void GatherSkin();
};

struct GroupKey {
    const Engine::Material* material = nullptr;
    int32_t x = 0, y = 0, z = 0;

    bool operator==(const GroupKey& o) const {
        return material == o.material && x == o.x && y == o.y && z == o.z;
    }
    void setValue(Engine::Vector3 position, int regionSize);
    // sign(value) x truncate((|value| + s / 2) / s), in single precision.
    static int32_t getRegionID(float value, float s);
};

struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const;
};

class Mbk_Collecor {
public:
    void Collect(const Mbk_BakerBase& baker, int regionSize);
    // The groups in order of first insertion.
    std::vector<Mbk_BakeGroup> Groups() const;
    // The groups in order of first insertion, moved out; the collector is left empty.
    std::vector<Mbk_BakeGroup> TakeGroups();
    // Empties `groups` (taken from a collector) and keeps their unit arrays for the next
    // collection to fill, so a collector that collects again reuses its memory.
    void Recycle(std::vector<Mbk_BakeGroup>& groups);
    void Clear();

private:
    // A renderer found below the baker: a skinned or a mesh renderer, its object's mesh filter
    // and its local-to-world matrix.
    struct Candidate {
        Engine::Renderer* renderer;
        const Engine::SkinnedMeshRenderer* skinned;
        const Engine::MeshRenderer* mesh;
        const Engine::MeshFilter* filter;
        Engine::Matrix4x4 localToWorld = Engine::Matrix4x4::identity;
    };

    std::vector<std::pair<GroupKey, Mbk_BakeGroup>> m_groupTables;
    std::unordered_map<GroupKey, size_t, GroupKeyHash> m_index;
    // Kept between collections: the candidates of each run of children, and spare unit arrays.
    std::vector<std::vector<Candidate>> m_parts;
    std::vector<std::vector<Mbk_BakeUnit>> m_spareUnits;
};

}  // namespace mbk::opt::bake::util

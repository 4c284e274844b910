#pragma once
// The runtime mesh baker: when enabled it merges the static meshes below its object into a few
// world-space meshes, one set per material and grid cell, each under MaxBakingVertex vertices
// (a single larger submesh gets a mesh of its own), switches the source renderers off and can
// add a shadow-casting-only copy with one shadow material. Each baker keeps the record of the
// meshes it made; its next bake and its destruction destroy those, never another baker's.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "kestrune/rendering/mesh_baker/bake_group.h"

namespace mbk::opt::bake {

class Mbk_BakerBase : public Engine::Behaviour {
public:
    static constexpr int MaxBakingVertex = 65535;

    bool m_autoBake = true;
    bool m_seprateShadow = false;
    int m_regionSize = 1000;
    bool m_showRegionGizmo = true;
    std::function<void()> OnBaked;

    void Awake() override;
    void Start() override {}
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Bakes and returns the object holding the result.
    virtual Engine::GameObject* Bake() = 0;
    // Bakes at once, whatever the flags.
    Engine::GameObject* StartBake() { return Bake(); }
    virtual void DisableMeshRenderers(const std::vector<util::Mbk_BakeGroup>& groups);
    void DisableMeshRenderers(const util::Mbk_BakeGroup& group);

    // Records a mesh this baker made.
    void MarkRuntimeAsset(Engine::Object* asset);
    // Destroys at once every mesh this baker recorded that still exists and empties the record.
    void ReleaseRuntimeAssets();
    // The meshes this baker made and still holds.
    std::vector<Engine::Object*> RuntimeAssets() const;

    bool hasBaked() const { return m_hasBaked; }

protected:
    bool m_hasBaked = false;
    Engine::Transform* m_transform = nullptr;
    std::vector<Engine::Ref<Engine::Object>> m_assetsCreated;
};

class Mbk_MeshBaker final : public Mbk_BakerBase {
public:
    Engine::Ref<Engine::Material> shadowMaterial;

    Engine::GameObject* Bake() override;
    // Packs consecutive entries into chunks under MaxBakingVertex vertices (an entry that alone
    // has as many gets a chunk of its own) and makes one child of `root` per chunk holding the
    // combined world-space mesh. Skinned chunks get a skinned-mesh renderer with `bindPoses` and
    // `bones`; their bone weights are shifted by `boneOffsets` (one per entry).
    void CombineList(Engine::Transform* root, const std::vector<Engine::CombineInstance>& toCombineList,
                     Engine::Material* sharedMaterial, bool isSkinned,
                     const std::vector<Engine::Matrix4x4>& bindPoses,
                     const std::vector<Engine::Ref<Engine::Transform>>& bones,
                     const std::vector<int>& boneOffsets = {});
    // The chunks of CombineList for these vertex counts, as [first, last] entry indices.
    static std::vector<std::pair<int, int>> Chunks(const std::vector<int>& vertexCounts);

private:
    // A chunk being baked: its object and mesh, what its combine reads and how it went.
    struct PendingChunk {
        const std::vector<Engine::CombineInstance>* entries = nullptr;
        int first = 0, last = 0;  // entry range
        Engine::GameObject* go = nullptr;
        Engine::Mesh* mesh = nullptr;
        Engine::MeshArrays* storage = nullptr;  // spare arrays for the mesh, or null
        Engine::Material* material = nullptr;
        bool skinned = false;
        int layer = 0;
        const std::vector<Engine::Matrix4x4>* bindPoses = nullptr;
        const std::vector<Engine::Ref<Engine::Transform>>* bones = nullptr;
        const std::vector<int>* boneOffsets = nullptr;
        bool combined = false, failed = false;
        std::string error;  // what the combine or the weight shift threw
    };
    // CombineList in three steps: the objects and meshes in chunk order (a static chunk gets its
    // renderer at once), the combines on oneTBB (any thread; each touches only its own chunk),
    // then in chunk order the failures logged and the skinned renderers added.
    void PrepareChunks(Engine::Transform* root, const std::vector<Engine::CombineInstance>& entries,
                       Engine::Material* sharedMaterial, bool isSkinned,
                       const std::vector<Engine::Matrix4x4>& bindPoses,
                       const std::vector<Engine::Ref<Engine::Transform>>& bones,
                       const std::vector<int>& boneOffsets, std::vector<PendingChunk>& out);
    static void CombineChunk(PendingChunk& chunk);
    static void RunChunks(std::vector<PendingChunk>& chunks);
    static void FinishChunks(std::vector<PendingChunk>& chunks);

    // The arrays of the meshes a new bake replaces: emptied, they hold the new meshes, in the
    // order they were made, so a repeated bake writes into memory it already has.
    void TakeStorageOfRecordedMeshes();
    // The next spare arrays in order, or null when none are left.
    Engine::MeshArrays* NextSpare();
    // Hands `arrays` to an empty new mesh (any thread; touches only the two).
    static void GiveStorage(Engine::Mesh& mesh, Engine::MeshArrays& arrays);

    std::vector<Engine::MeshArrays> m_spareArrays;
    size_t m_nextSpare = 0;
    // Kept between bakes, so a repeated bake reuses their memory: the collector and the entries
    // of each group.
    util::Mbk_Collecor m_collector;
    std::vector<std::vector<Engine::CombineInstance>> m_entries;  // per group
};

}  // namespace mbk::opt::bake

/*
 * Merges the source meshes a baker collects into combined meshes on new child objects. Bake turns
 * each non-empty group into combine entries, PrepareChunks splits those into PendingChunk records
 * with their objects and meshes, RunChunks fills the meshes, in parallel when there are several,
 * and FinishChunks completes the scene objects on the calling thread. The chunks only borrow the
 * entries, bone data and spare arrays, so these must stay in place until FinishChunks is done.
 */
#include "kestrune/rendering/mesh_baker/mesh_baker.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include <exception>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "kestrune/rendering/baker_utility/node_util.h"

namespace mbk::opt::bake {

using mbk::util::Mbk_NodeUtil;

void Mbk_BakerBase::Awake() {
    m_transform = transform();
}

void Mbk_BakerBase::OnEnable() {
    // The flag is set only after Bake returns, so a bake that throws is tried again at the next
    // enable. OnDisable clears it, which makes each disable and enable cycle bake afresh while
    // m_autoBake is set.
    if (!m_hasBaked && m_autoBake) {
        Bake();
        m_hasBaked = true;
    }
}

void Mbk_BakerBase::OnDisable() {
    m_hasBaked = false;
}

void Mbk_BakerBase::OnDestroy() {
    ReleaseRuntimeAssets();
}

void Mbk_BakerBase::DisableMeshRenderers(const std::vector<util::Mbk_BakeGroup>& groups) {
    for (const util::Mbk_BakeGroup& g : groups)
        if (g.Count() > 0) DisableMeshRenderers(g);
}

void Mbk_BakerBase::DisableMeshRenderers(const util::Mbk_BakeGroup& group) {
    for (int i = 0; i < group.Count(); ++i) {
        const util::Mbk_BakeUnit* unit = group.Item(i);
        if (unit && unit->Renderer()) unit->Renderer()->SetEnabled(false);
    }
}

void Mbk_BakerBase::MarkRuntimeAsset(Engine::Object* asset) {
    m_assetsCreated.emplace_back(asset);
}

void Mbk_BakerBase::ReleaseRuntimeAssets() {
    std::vector<Engine::Ref<Engine::Object>> assets;
    assets.swap(m_assetsCreated);
    for (const auto& a : assets)
        if (Engine::Object* o = a.Get()) Engine::DestroyImmediate(o);
}

std::vector<Engine::Object*> Mbk_BakerBase::RuntimeAssets() const {
    std::vector<Engine::Object*> out;
    for (const auto& a : m_assetsCreated)
        if (a) out.push_back(a.Get());
    return out;
}

Engine::GameObject* Mbk_MeshBaker::Bake() {
    if (!m_transform) m_transform = transform();
    Engine::Transform* root = Mbk_NodeUtil::RecreateChild(m_transform, "__AllBaked");
    // Order matters here: the arrays are swapped out of the recorded meshes first, because
    // ReleaseRuntimeAssets destroys those meshes and empties the record they are found through.
    TakeStorageOfRecordedMeshes();
    ReleaseRuntimeAssets();
    util::Mbk_Collecor& collector = m_collector;
    collector.Clear();
    collector.Collect(*this, m_regionSize);
    std::vector<util::Mbk_BakeGroup> groups = collector.TakeGroups();
    bool anySkinned = false;
    for (const auto& g : groups) anySkinned |= g.IsSkinned();
    // One skinned group turns the shadow copy off for the whole bake, since that copy is combined
    // without bones and could not follow a moving skeleton.
    const bool separateShadow = anySkinned ? false : m_seprateShadow;
    std::vector<Engine::CombineInstance> all;
    // Every group's objects and meshes are made first; the combines of all groups then run on
    // oneTBB while this thread switches the source renderers off.
    if (m_entries.size() < groups.size()) m_entries.resize(groups.size());
    // Chunks hold the addresses of elements of m_entries and groups, so m_entries gets its full
    // size before the loop; growing it inside could move them and leave earlier chunks with
    // dangling pointers.
    std::vector<PendingChunk> chunks;
    int k = 0;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        util::Mbk_BakeGroup& g = groups[gi];
        // Empty groups get no object and do not advance k: group counts of 3, 0 and 2 give __mt_0
        // and __mt_1, while their entries sit at indices 0 and 2 of m_entries.
        if (g.Count() == 0) continue;
        Engine::Transform* groupRoot = Mbk_NodeUtil::CreateChild(root, "__mt_" + std::to_string(k));
        std::vector<Engine::CombineInstance>& entries = m_entries[gi];
        g.ToCombineInstances(entries);
        const bool skinned = g.IsSkinned();
        if (skinned) g.GatherSkin();
        PrepareChunks(groupRoot, entries, g.m_sharedMaterial.Get(), skinned, g.m_bindPoses, g.m_bones,
                      g.m_boneOffsets, chunks);
        if (separateShadow) all.insert(all.end(), entries.begin(), entries.end());
        ++k;
    }
    {
        tbb::task_group combining;
        combining.run([&] { RunChunks(chunks); });
        try {
            for (const util::Mbk_BakeGroup& g : groups) DisableMeshRenderers(g);
        } catch (...) {
            // The task uses chunks by reference and a task_group may not be destroyed with work
            // pending, so the wait is needed before the exception leaves this scope too.
            combining.wait();
            throw;
        }
        combining.wait();
    }
    FinishChunks(chunks);
    if (separateShadow) {
        try {
            std::vector<Engine::MeshRenderer*> below;
            root->gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(below, true);
            for (Engine::MeshRenderer* r : below) r->shadowCastingMode = Engine::ShadowCastingMode::Off;
            Engine::Transform* shadowRoot = Mbk_NodeUtil::CreateChild(root, "shadowOnly");
            // The shadow copy packs the entries of all groups together, whatever their material:
            // two groups of 40000 and 20000 vertices have separate visible meshes but share one
            // shadow mesh of 60000. The empty temporaries live long enough because CombineList
            // finishes its chunks before it returns.
            CombineList(shadowRoot, all, shadowMaterial.Get(), false, {}, {});
            std::vector<Engine::MeshRenderer*> shadows;
            shadowRoot->gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(shadows, true);
            for (Engine::MeshRenderer* r : shadows)
                r->shadowCastingMode = Engine::ShadowCastingMode::ShadowsOnly;
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Error occured in baking shadow object \n ") + e.what());
        }
    }
    collector.Recycle(groups);
    for (auto& entries : m_entries) entries.clear();
    m_spareArrays.clear();
    m_nextSpare = 0;
    if (OnBaked) OnBaked();
    return root->gameObject();
}

// All spares are stored before NextSpare hands out the first pointer, and the vector does not grow
// after that, so the pointers in the chunks stay valid. Recorded objects that are gone or are not
// meshes are skipped.
void Mbk_MeshBaker::TakeStorageOfRecordedMeshes() {
    m_spareArrays.clear();
    m_nextSpare = 0;
    for (const auto& asset : m_assetsCreated)
        if (auto* mesh = dynamic_cast<Engine::Mesh*>(asset.Get()))
            mesh->SwapArrays(m_spareArrays.emplace_back());
}

Engine::MeshArrays* Mbk_MeshBaker::NextSpare() {
    return m_nextSpare < m_spareArrays.size() ? &m_spareArrays[m_nextSpare++] : nullptr;
}

void Mbk_MeshBaker::GiveStorage(Engine::Mesh& mesh, Engine::MeshArrays& arrays) {
    // The arrays keep their sizes, consistent as the mesh they came from had them, so the combine
    // that overwrites them need not clear (zero-fill) them first.
    arrays.bindposes.clear();
    try {
        mesh.SwapArrays(arrays);
    } catch (const std::invalid_argument&) {
        // Not consistent after all: the mesh stays empty and the combine allocates.
    }
}

// Greedy packing in one pass, where sum is the vertex total of entries start to i. Counts of
// 30000, 30000, 10000, 70000 and 5 give [0,1], [2,2], [3,3] and [4,4]: the third entry would bring
// the sum to 70000, so it opens a new chunk, and the fourth is too large to share one. A total of
// exactly 65535 already counts as full, and an empty list gives no chunks.
std::vector<std::pair<int, int>> Mbk_MeshBaker::Chunks(const std::vector<int>& counts) {
    std::vector<std::pair<int, int>> chunks;
    const int n = static_cast<int>(counts.size());
    int64_t sum = 0;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        sum += counts[i];
        const bool last = i == n - 1;
        if (!last && sum < MaxBakingVertex) continue;
        if (i == start) {
            chunks.emplace_back(i, i);
            start = i + 1;
            sum = 0;
        } else if (sum < MaxBakingVertex) {
            chunks.emplace_back(start, n - 1);
            start = n;
        } else {
            chunks.emplace_back(start, i - 1);
            // Entry i did not fit, so it starts the next chunk and its count is carried over. When
            // it is also the last entry, no later turn of the loop would close that chunk, so it
            // is added here.
            start = i;
            sum = counts[i];
            if (last) chunks.emplace_back(i, i);
        }
    }
    return chunks;
}

void Mbk_MeshBaker::CombineList(Engine::Transform* root, const std::vector<Engine::CombineInstance>& entries,
                                Engine::Material* material, bool isSkinned,
                                const std::vector<Engine::Matrix4x4>& bindPoses,
                                const std::vector<Engine::Ref<Engine::Transform>>& bones,
                                const std::vector<int>& boneOffsets) {
    std::vector<PendingChunk> chunks;
    PrepareChunks(root, entries, material, isSkinned, bindPoses, bones, boneOffsets, chunks);
    RunChunks(chunks);
    FinishChunks(chunks);
}

void Mbk_MeshBaker::PrepareChunks(Engine::Transform* root,
                                  const std::vector<Engine::CombineInstance>& entries,
                                  Engine::Material* material, bool isSkinned,
                                  const std::vector<Engine::Matrix4x4>& bindPoses,
                                  const std::vector<Engine::Ref<Engine::Transform>>& bones,
                                  const std::vector<int>& boneOffsets, std::vector<PendingChunk>& out) {
    std::vector<int> counts;
    counts.reserve(entries.size());
    for (const auto& e : entries) counts.push_back(e.mesh ? e.mesh->vertexCount() : 0);
    const std::string& rootName = root->gameObject()->name();
    // A skinned chunk without bones would hang on nothing: it is baked static instead.
    const bool skinned = isSkinned && !bones.empty();
    if (isSkinned && !skinned)
        Engine::Debug::LogWarning("Mbk_MeshBaker: the skinned group '" + rootName +
                                  "' has no bones; it is baked as a static mesh");
    int n = 0;
    for (const auto& [first, last] : Chunks(counts)) {
        Engine::Transform* child =
            Mbk_NodeUtil::CreateChild(root, rootName + "__Baked_" + std::to_string(n++));
        auto owned = std::make_unique<Engine::Mesh>();
        owned->SetName("Baked_Mesh_" + rootName);
        Engine::Mesh* mesh = Engine::Runtime::Current().lifecycle().Adopt(std::move(owned));
        // Recorded before the combine runs, so that a mesh whose combine fails is still destroyed
        // by the next release.
        MarkRuntimeAsset(mesh);
        Engine::GameObject* go = child->gameObject();
        // A static chunk's renderer only holds the mesh, so it is added before the combine.
        if (!skinned) {
            go->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
            go->AddComponent<Engine::MeshRenderer>()->sharedMaterial = material;
            go->SetLayer(root->gameObject()->layer());
        }
        PendingChunk chunk;
        chunk.entries = &entries;
        chunk.first = first;
        chunk.last = last;
        chunk.go = go;
        chunk.mesh = mesh;
        // Taken here rather than in CombineChunk because NextSpare advances m_nextSpare without
        // synchronisation, while combines may run in parallel.
        chunk.storage = NextSpare();
        chunk.material = material;
        chunk.skinned = skinned;
        chunk.layer = root->gameObject()->layer();
        chunk.bindPoses = &bindPoses;
        chunk.bones = &bones;
        chunk.boneOffsets = &boneOffsets;
        out.push_back(std::move(chunk));
    }
}

void Mbk_MeshBaker::CombineChunk(PendingChunk& chunk) {
    Engine::Mesh* mesh = chunk.mesh;
    if (chunk.storage) GiveStorage(*mesh, *chunk.storage);
    const std::vector<Engine::CombineInstance>& entries = *chunk.entries;
    const int first = chunk.first, last = chunk.last;
    try {
        const std::span<const Engine::CombineInstance> part(entries.data() + first,
                                                            static_cast<size_t>(last - first + 1));
        mesh->CombineMeshes(part, true, true);
        // Set apart from failed: if only the weight shift below throws, the mesh is already
        // combined and FinishChunks keeps its contents.
        chunk.combined = true;
        const std::vector<int>& boneOffsets = *chunk.boneOffsets;
        if (chunk.skinned && !mesh->boneWeights().empty() && !boneOffsets.empty()) {
            std::vector<Engine::BoneWeight> weights = mesh->boneWeights();
            // v runs through the combined vertices in entry order, while e indexes the whole entry
            // list. With boneOffsets of 0 and 4 and 100 vertices in entry 0, a chunk of both
            // entries leaves vertices 0 to 99 as they are, and a bone index of 2 at vertex 100
            // becomes 6.
            size_t v = 0;
            for (int e = first; e <= last; ++e) {
                const int offset = static_cast<size_t>(e) < boneOffsets.size() ? boneOffsets[e] : 0;
                for (int j = 0; j < entries[e].mesh->vertexCount(); ++j, ++v) {
                    Engine::BoneWeight& w = weights[v];
                    w.boneIndex0 += offset;
                    w.boneIndex1 += offset;
                    w.boneIndex2 += offset;
                    w.boneIndex3 += offset;
                }
            }
            mesh->SetBoneWeights(std::move(weights));
        }
    } catch (const std::exception& e) {
        chunk.failed = true;
        chunk.error = e.what();
    }
}

void Mbk_MeshBaker::RunChunks(std::vector<PendingChunk>& chunks) {
    // Each combine touches only its own mesh and the spare arrays it takes, and reads the sources.
    if (chunks.size() == 1) return CombineChunk(chunks.front());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, chunks.size(), 1),
                      [&](const tbb::blocked_range<size_t>& r) {
                          for (size_t c = r.begin(); c != r.end(); ++c) CombineChunk(chunks[c]);
                      });
}

void Mbk_MeshBaker::FinishChunks(std::vector<PendingChunk>& chunks) {
    for (PendingChunk& chunk : chunks) {
        Engine::Mesh* mesh = chunk.mesh;
        if (chunk.failed) {
            if (!chunk.combined) mesh->Clear();  // as a new mesh would be, not the storage it was given
            Engine::Debug::LogError("Error occured in baking " +
                                    std::to_string(chunk.last - chunk.first + 1) + " items \n " +
                                    chunk.error);
        }
        if (!chunk.skinned) continue;
        Engine::GameObject* go = chunk.go;
        auto* r = go->AddComponent<Engine::SkinnedMeshRenderer>();
        mesh->RecalculateBounds();
        r->sharedMesh = mesh;
        r->SetSharedMaterial(chunk.material);
        // Every skinned chunk of a group gets the full bind poses and bones, not a subset, because
        // the shifted bone indices refer to the list of the whole group.
        mesh->SetBindposes(*chunk.bindPoses);
        r->bones = *chunk.bones;
        go->SetLayer(chunk.layer);
    }
}

}  // namespace mbk::opt::bake

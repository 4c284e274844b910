// Combining a character: 10 parts of 5,000 vertices into one skinned mesh beside a plain copy of
// the same vertex arrays, and a 1024 x 1024 atlas of 8 parts beside a plain row-by-row copy of
// the same pixels into the same rectangles.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "kestrune/characters/combining/gl_combiner.h"
#include "kestrune/characters/combining/skinned_mesh_combiner.h"

namespace {

using Engine::BoneWeight;
using Engine::Vector2;
using Engine::Vector3;
using Kestrune::Character::MeshInfo;

constexpr int kParts = 10;
constexpr int kVertices = 5000;

// Test input for both mesh benchmarks. meshes and infos own the objects, while sources and
// MeshInfo::mesh point into them; the objects sit behind unique_ptr, so these pointers stay good
// when the vectors grow.
struct Parts {
    std::vector<std::unique_ptr<Engine::Mesh>> meshes;
    std::vector<std::unique_ptr<MeshInfo>> infos;
    std::vector<MeshInfo*> sources;

    Parts() {
        for (int p = 0; p < kParts; ++p) {
            auto mesh = std::make_unique<Engine::Mesh>();
            std::vector<Vector3> vertices(kVertices), normals(kVertices, Vector3(0, 1, 0));
            std::vector<BoneWeight> weights(kVertices);
            for (int v = 0; v < kVertices; ++v) {
                // x follows the vertex and y the part, so no two vertices share a position.
                vertices[v] = Vector3(float(v), float(p), 0);
                // Four different bones out of the part's eight, wrapping at the end: vertex 6 gets
                // 6, 7, 0 and 1. The weights add up to 1.
                weights[v] = BoneWeight{v % 8, (v + 1) % 8, (v + 2) % 8, (v + 3) % 8, 0.4f, 0.3f, 0.2f, 0.1f};
            }
            mesh->SetVertices(std::move(vertices));
            mesh->SetNormals(std::move(normals));
            mesh->SetUv(std::vector<Vector2>(kVertices, Vector2(0.5f, 0.5f)));
            mesh->SetBoneWeights(std::move(weights));
            // One bind pose for each of the eight local bones used by the weights and by
            // boneIndexes.
            mesh->SetBindposes(std::vector<Engine::Matrix4x4>(8, Engine::Matrix4x4::identity));
            std::vector<int> tris;
            // Stops before an incomplete triple: 5000 vertices give 1666 triangles, or 4998
            // indices, and the last two vertices stay unused.
            for (int i = 0; i + 2 < kVertices; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
            mesh->SetTriangles(std::move(tris));
            auto info = std::make_unique<MeshInfo>();
            info->mesh = mesh.get();
            // Maps local bones to shared ones with overlap: part 0 uses 0 to 7 and part 1 uses 5
            // to 12, so neighbours share three. The last part ends at 52, so the modulo does not
            // wrap with ten parts.
            for (int b = 0; b < 8; ++b) info->boneIndexes.push_back((p * 5 + b) % 84);
            // The raw pointer must be taken before the move below empties info.
            sources.push_back(info.get());
            meshes.push_back(std::move(mesh));
            infos.push_back(std::move(info));
        }
    }
};

void BM_CombineMeshes(benchmark::State& state) {
    Engine::Runtime runtime;
    Parts parts;
    Kestrune::Character::SkinnedMeshCombiner combiner;
    Engine::Ref<Engine::Mesh> combined;
    // Whatever the first call has to set up stays out of both the time and the allocation count.
    combiner.Combine(parts.sources, combined);  // warm
    const uint64_t allocsBefore = g_allocations.load();
    for (auto _ : state) {
        auto result = combiner.Combine(parts.sources, combined);
        benchmark::DoNotOptimize(result.Mesh);
    }
    state.counters["allocs/op"] =
        benchmark::Counter(double(g_allocations.load() - allocsBefore) / double(state.iterations()));
    // Counts 50,000 vertices per pass, as the copy below does, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kParts * kVertices);
}
BENCHMARK(BM_CombineMeshes)->Unit(benchmark::kMicrosecond);

// Baseline: the same arrays copied part after part into reused arrays of the totals.
void BM_CopyVertexArrays(benchmark::State& state) {
    Parts parts;
    Engine::MeshArrays out;
    for (auto _ : state) {
        // The totals are summed again in each pass and are part of the timed work. Since they do
        // not change, the resizes allocate in the first pass and later ones reuse the memory.
        size_t total = 0, indices = 0;
        for (const MeshInfo* info : parts.sources) {
            total += info->mesh->vertices().size();
            indices += info->mesh->triangles().size();
        }
        out.vertices.resize(total);
        out.normals.resize(total);
        out.uv.resize(total);
        out.boneWeights.resize(total);
        out.triangles.resize(indices);
        // Two write positions, because vertices and indices advance at different rates: part 1
        // starts at o = 5000 and t = 4998.
        size_t o = 0, t = 0;
        for (const MeshInfo* info : parts.sources) {
            const Engine::Mesh& m = *info->mesh;
            std::copy(m.vertices().begin(), m.vertices().end(), out.vertices.begin() + o);
            std::copy(m.normals().begin(), m.normals().end(), out.normals.begin() + o);
            std::copy(m.uv().begin(), m.uv().end(), out.uv.begin() + o);
            std::copy(m.boneWeights().begin(), m.boneWeights().end(), out.boneWeights.begin() + o);
            // Index values are copied as they are, not shifted by o, so part 1 still refers to
            // vertices 0 to 4997. This loop measures the bare copy and does not build a mesh to
            // draw.
            std::copy(m.triangles().begin(), m.triangles().end(), out.triangles.begin() + t);
            o += m.vertices().size();
            t += m.triangles().size();
        }
        benchmark::DoNotOptimize(out.vertices.data());
        benchmark::DoNotOptimize(out.triangles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParts * kVertices);
}
BENCHMARK(BM_CopyVertexArrays)->Unit(benchmark::kMicrosecond);

constexpr int kAtlas = 1024;
// Eight parts of 512 x 256 pixels cover the 1024 x 1024 atlas exactly, so counting the atlas's
// pixels also counts the pixels copied.
constexpr int kAtlasParts = 8;

// Eight 512 x 256 part textures tiling the atlas (two columns, four rows).
struct AtlasParts {
    std::vector<std::unique_ptr<Engine::Texture2D>> textures;
    std::vector<Kestrune::Character::CombineTextureInfo> records;
    AtlasParts() {
        for (int p = 0; p < kAtlasParts; ++p) {
            std::vector<uint8_t> rgba(512 * 256 * 4);
            // A byte pattern that wraps at 256 and is shifted by p, so the parts differ: i = 40 in
            // part 0 gives 280, stored as 24.
            for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + p);
            auto t = std::make_unique<Engine::Texture2D>();
            t->Assign(512, 256, std::move(rgba));
            // Column from p % 2, row from the integer division p / 2: part 5 lands at x = 512, y =
            // 512.
            const Engine::Vector4 rect(float(p % 2) * 512, float(p / 2) * 256, 512, 256);
            // All four rectangles of the record are the same, so the baseline can read just
            // UVRectR and still cover the same area. The texture pointer is taken before t is
            // moved away.
            records.push_back({{rect, rect, rect, rect}, t.get()});
            textures.push_back(std::move(t));
        }
    }
};

void BM_CombineAtlas(benchmark::State& state) {
    AtlasParts parts;
    // The unique_ptr owns the atlas and the Ref merely refers to it, so the store must outlive the
    // Ref.
    auto atlasStore = std::make_unique<Engine::RenderTexture>(kAtlas, kAtlas);
    Engine::Ref<Engine::RenderTexture> atlas(atlasStore.get());
    Kestrune::Character::GLCombiner combiner;
    combiner.Combine(parts.records, atlas);  // warm
    const uint64_t allocsBefore = g_allocations.load();
    for (auto _ : state) {
        // Passing the result on keeps the call from being dropped as unused work.
        benchmark::DoNotOptimize(combiner.Combine(parts.records, atlas));
        benchmark::ClobberMemory();
    }
    state.counters["allocs/op"] =
        benchmark::Counter(double(g_allocations.load() - allocsBefore) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kAtlas * kAtlas);
}
BENCHMARK(BM_CombineAtlas)->Unit(benchmark::kMicrosecond);

// Baseline: each part's rows copied into its rectangle, bytes turned into unit floats.
void BM_CopyAtlasRows(benchmark::State& state) {
    AtlasParts parts;
    Engine::RenderTexture atlas(kAtlas, kAtlas);
    for (auto _ : state) {
        for (const auto& record : parts.records) {
            const Engine::Texture2D& t = *record.Texture;
            const int x0 = int(record.UVRect.UVRectR.x), y0 = int(record.UVRect.UVRectR.y);
            const uint8_t* pixels = t.rawData().data();
            for (int y = 0; y < t.height(); ++y) {
                // Start of the source row, at 4 bytes per pixel; the cast makes the whole product
                // size_t.
                const uint8_t* s = pixels + size_t(y) * t.width() * 4;
                // The destination row is offset by the rectangle's corner, so for part 5 source
                // row 0 goes to atlas row 512 from column 512 on.
                Engine::Vector4* d = atlas.row(y0 + y) + x0;
                // s moves 4 bytes for each pixel while d is indexed by x; a byte of 255 becomes
                // 1.0.
                for (int x = 0; x < t.width(); ++x, s += 4)
                    d[x] = Engine::Vector4(s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f);
            }
        }
        // Exposes the atlas memory to the compiler, so that ClobberMemory then forces the written
        // pixels to be really stored.
        benchmark::DoNotOptimize(atlas.row(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAtlas * kAtlas);
}
BENCHMARK(BM_CopyAtlasRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

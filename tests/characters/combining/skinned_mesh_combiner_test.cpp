#include "kestrune/characters/combining/skinned_mesh_combiner.h"

#include <memory>
#include <vector>

#include "kestrune/characters/avatar/mesh_info.h"
#include "tests/characters/combining/appearance_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

using Engine::BoneWeight;
using Engine::Matrix4x4;
using Engine::Vector2;
using Engine::Vector3;

// Two parts on a 1024 x 1024 atlas: part 0 in (0, 0, 512, 512), part 1 in (256, 512, 256, 128).
constexpr const char* kTwoParts = R"(
    "_shaderSettings": [{"_variantName": "_MainTex", "_textureSize": [1024, 1024]}],
    "_partSettings": [{"_uvRects": [{"UVRectR": [0, 0, 512, 512]}]},
                      {"_uvRects": [{"UVRectR": [256, 512, 256, 128]}]}])";

class MeshCombinerTest : public AppearanceFixture {
protected:
    // A part of n vertices at x = base + i, uv (1, 1), every vertex on bone slot (i % slots).
    MeshInfo* Part(int n, float base, std::vector<int> boneIndexes) {
        auto mesh = std::make_unique<Engine::Mesh>();
        std::vector<Vector3> vertices, normals;
        std::vector<BoneWeight> weights;
        const int slots = static_cast<int>(boneIndexes.size());
        for (int i = 0; i < n; ++i) {
            vertices.emplace_back(base + i, 0, 0);
            normals.emplace_back(0, 1, 0);
            BoneWeight w;
            w.boneIndex0 = i % slots;
            w.weight0 = 1;
            weights.push_back(w);
        }
        mesh->SetVertices(vertices);
        mesh->SetNormals(normals);
        mesh->SetUv(std::vector<Vector2>(n, Vector2(1, 1)));
        mesh->SetBoneWeights(weights);
        std::vector<Matrix4x4> bindposes;
        for (int s = 0; s < slots; ++s)
            bindposes.push_back(Matrix4x4::Translate(Vector3(base, static_cast<float>(s), 0)));
        mesh->SetBindposes(bindposes);
        std::vector<int> tris;
        for (int i = 0; i + 2 < n; i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
        mesh->SetTriangles(tris);
        mesh->SetBounds(Engine::Bounds(Vector3(base, 0, 0), Vector3(2, 2, 2)));
        auto info = std::make_unique<MeshInfo>();
        info->mesh = mesh.get();
        info->boneIndexes = std::move(boneIndexes);
        info->localBound = Engine::Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1));
        meshes.push_back(std::move(mesh));
        infos.push_back(std::move(info));
        return infos.back().get();
    }

    std::vector<std::unique_ptr<Engine::Mesh>> meshes;
    std::vector<std::unique_ptr<MeshInfo>> infos;
};

TEST_F(MeshCombinerTest, PartsAreLaidOutInOrderWithSharedBonesAndMappedUv) {
    ASSERT_NE(LoadSettings(kTwoParts), nullptr);
    SkinnedMeshCombiner combiner;
    MeshInfo* a = Part(102, 0, {7, 3});     // avatar bones 7 and 3
    MeshInfo* b = Part(51, 1000, {3, 9});   // shares avatar bone 3
    MeshInfo* sources[] = {a, nullptr, b};  // a part without a mesh info is skipped
    Engine::Ref<Engine::Mesh> combined;
    const CombinedMeshInfo result = combiner.Combine(sources, combined);
    ASSERT_NE(result.Mesh, nullptr);
    EXPECT_EQ(result.Mesh, combined.Get());
    EXPECT_EQ(combined->name(), "CombinedMesh");

    const Engine::Mesh& m = *combined;
    ASSERT_EQ(m.vertexCount(), 153);
    EXPECT_EQ(m.vertices()[101], Vector3(101, 0, 0));
    EXPECT_EQ(m.vertices()[102], Vector3(1000, 0, 0));
    ASSERT_EQ(m.triangles().size(), 102u + 51u);
    EXPECT_EQ(m.triangles()[102], 102);  // the second part's indices raised by its vertex offset
    EXPECT_EQ(m.triangles().back(), 152);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.normals()[140], Vector3(0, 1, 0));

    // Part 2 sits behind an empty slot: its map is the third part setting's (none: identity).
    EXPECT_EQ(m.uv()[0], Vector2(0.5f, 0.5f));
    EXPECT_EQ(m.uv()[152], Vector2(1, 1));

    // Avatar bones in order of first use: 7, 3, 9; bone 3 keeps the first part's bind pose.
    EXPECT_EQ(result.UsedBones, (std::vector<int>{7, 3, 9}));
    ASSERT_EQ(m.bindposes().size(), 3u);
    EXPECT_EQ(m.bindposes()[1], Matrix4x4::Translate(Vector3(0, 1, 0)));
    EXPECT_EQ(m.bindposes()[2], Matrix4x4::Translate(Vector3(1000, 1, 0)));
    EXPECT_EQ(m.boneWeights()[1].boneIndex0, 1);    // part a, slot 1 = bone 3
    EXPECT_EQ(m.boneWeights()[102].boneIndex0, 1);  // part b, slot 0 = bone 3, shared
    EXPECT_EQ(m.boneWeights()[103].boneIndex0, 2);  // part b, slot 1 = bone 9
    EXPECT_FLOAT_EQ(m.boneWeights()[103].weight0, 1);

    // Bounds: the unions with the origin kept inside.
    EXPECT_EQ(m.bounds().min(), Vector3(-1, -1, -1));
    EXPECT_EQ(m.bounds().max(), Vector3(1001, 1, 1));
    EXPECT_EQ(result.LocalBound.min(), Vector3(-0.5f, 0, -0.5f));
    EXPECT_EQ(result.LocalBound.max(), Vector3(0.5f, 5.5f, 0.5f));
}

TEST_F(MeshCombinerTest, TheSecondPartMapsIntoItsOwnRectangle) {
    ASSERT_NE(LoadSettings(kTwoParts), nullptr);
    SkinnedMeshCombiner combiner;
    MeshInfo* sources[] = {Part(100, 0, {0}), Part(50, 500, {1})};
    Engine::Ref<Engine::Mesh> combined;
    ASSERT_NE(combiner.Combine(sources, combined).Mesh, nullptr);
    EXPECT_EQ(combiner.UVMaps()[1], (UVMap{0.25f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(combined->uv()[100], Vector2(0.5f, 0.625f));  // (1, 1) at the rectangle's far corner
    EXPECT_EQ(combined->vertexCount(), 150);
    EXPECT_EQ(combined->triangles()[99], 100);  // the first index of part 1 (0 + 100)

    // A second combine reuses the mesh and replaces its content.
    Engine::Mesh* first = combined.Get();
    MeshInfo* fewer[] = {Part(3, 0, {4})};
    ASSERT_NE(combiner.Combine(fewer, combined).Mesh, nullptr);
    EXPECT_EQ(combined.Get(), first);
    EXPECT_EQ(combined->vertexCount(), 3);
    EXPECT_EQ(combined->bindposes().size(), 1u);
}

TEST_F(MeshCombinerTest, BadBoneIndexesRefuseTheCombineAndKeepTheMesh) {
    ASSERT_NE(LoadSettings(kTwoParts), nullptr);
    SkinnedMeshCombiner combiner;
    Engine::Ref<Engine::Mesh> combined;
    MeshInfo* good[] = {Part(6, 0, {0})};
    ASSERT_NE(combiner.Combine(good, combined).Mesh, nullptr);
    const uint64_t uploads = combined->uploadCount();

    struct Case {
        const char* what;
        MeshInfo* part;
    };
    MeshInfo* slotPastList = Part(6, 0, {0, 1});
    slotPastList->boneIndexes = {0};  // vertices use slot 1, the list has one entry
    MeshInfo* noBindpose = Part(6, 0, {0, 1});
    noBindpose->mesh->SetBindposes({Matrix4x4::identity});
    const Case cases[] = {{"bone -1", Part(6, 0, {-1})},
                          {"bone 84", Part(6, 0, {84})},
                          {"slot outside the bone indexes", slotPastList},
                          {"slot without a bind pose", noBindpose}};
    for (const Case& c : cases) {
        MeshInfo* sources[] = {infos.front().get(), c.part};
        EXPECT_EQ(combiner.Combine(sources, combined).Mesh, nullptr) << c.what;
        EXPECT_EQ(combined->uploadCount(), uploads) << c.what;
        EXPECT_EQ(combined->vertexCount(), 6) << c.what;
    }
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "SkinnedMeshCombiner: part 1"));
}

}  // namespace
}  // namespace Kestrune::Character::Tests

/*
 * Runs the mesh baker on small generated scenes and checks the children, meshes, materials and
 * renderer states that a bake leaves behind. The fixture places source renderers below an inactive
 * baker object; activating that object or calling StartBake then starts a bake. Results are read
 * by walking from the baker's "__AllBaked" child to a group and from there to its chunks. Sources
 * have to be in place before the bake that should include them, and all tests of the fixture rely
 * on its one scene and runtime. The cell and chunk arithmetic is tested without a scene.
 */
#include "kestrune/rendering/mesh_baker/mesh_baker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/types/type_registry.h"
#include "kestrune/rendering/mesh_baker/register_types.h"

namespace mbk::opt::bake {
namespace {

using util::GroupKey;

class MeshBakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs again for each test while the registry is reached through a shared
        // Instance(), so this registration is repeated and has to tolerate that.
        RegisterMeshBakerTypes(Engine::TypeRegistry::Instance());
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        red = Adopt(std::make_unique<Engine::Material>("Tests/Red"));
        blue = Adopt(std::make_unique<Engine::Material>("Tests/Blue"));
        shadow = Adopt(std::make_unique<Engine::Material>("Tests/Shadow"));
    }
    // Hands ownership to the runtime's lifecycle and returns a plain pointer that the test does
    // not own.
    template <class T>
    T* Adopt(std::unique_ptr<T> o) {
        return runtime.lifecycle().Adopt(std::move(o));
    }
    // A mesh of `vertices` vertices with one triangle per submesh, each around its local x.
    Engine::Mesh* MakeMesh(int vertices, std::vector<float> submeshX = {0}) {
        auto m = std::make_unique<Engine::Mesh>();
        std::vector<Engine::Vector3> v(static_cast<size_t>(vertices));
        m->SetVertices(v);
        m->SetSubMeshCount(static_cast<int>(submeshX.size()));
        std::vector<Engine::Vector3> placed = m->vertices();
        // Submesh s takes vertices 3s to 3s+2, so `vertices` must be at least three times the
        // submesh count or this writes past the end. With submeshX {0, 10, 20}, submesh 1 gets
        // vertices 3 to 5 at x 10, 11 and 12. Vertices beyond the triangles keep their default
        // position and only raise the vertex count.
        for (size_t s = 0; s < submeshX.size(); ++s)
            for (int k = 0; k < 3; ++k) placed[3 * s + k] = Engine::Vector3(submeshX[s] + k, 0, 0);
        m->SetVertices(placed);
        for (size_t s = 0; s < submeshX.size(); ++s)
            m->SetSubMeshTriangles(static_cast<int>(s),
                                   std::vector<int>{int(3 * s), int(3 * s + 1), int(3 * s + 2)});
        return Adopt(std::move(m));
    }
    Engine::MeshRenderer* Place(Engine::GameObject* parent, Engine::Mesh* mesh,
                                std::vector<Engine::Material*> mats, Engine::Vector3 at = {}) {
        Engine::GameObject* go = Engine::GameObject::Create("src", scene);
        go->transform()->SetParent(parent->transform(), false);
        // Set after parenting and in world coordinates: the large test puts sources below a parent
        // that is itself moved and still expects them at exactly `at`.
        go->transform()->SetPosition(at);
        go->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
        auto* r = go->AddComponent<Engine::MeshRenderer>();
        // The material at index i belongs to submesh i: the first goes into sharedMaterial, the
        // others follow in additionalMaterials. An empty list leaves the renderer without a
        // material.
        if (!mats.empty()) r->sharedMaterial = mats[0];
        for (size_t i = 1; i < mats.size(); ++i) r->additionalMaterials.emplace_back(mats[i]);
        return r;
    }
    // A baker object, not yet enabled.
    Mbk_MeshBaker* Baker(const char* name = "baker") {
        Engine::GameObject* go = Engine::GameObject::Create(name, scene);
        // Deactivated before the component is added, because enabling a baker bakes by default.
        // Sources and options can then be set up before SetActive(true) runs the first bake.
        go->SetActive(false);
        return go->AddComponent<Mbk_MeshBaker>();
    }
    // Looks at direct children only and returns the first of that name, or nullptr; deeper levels
    // are reached by nesting calls.
    static Engine::Transform* Child(Engine::Transform* t, const std::string& name) {
        for (Engine::Transform* c : t->children())
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }

    // Declared before the runtime and therefore destroyed after it, so the capture is still there
    // while the runtime shuts down.
    Engine::LogCapture log;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Engine::Material *red = nullptr, *blue = nullptr, *shadow = nullptr;
};

// A coordinate is divided by the region size and rounded to the nearest integer, with halves going
// away from zero: 499 gives 0, 500 gives 1 and -1500 gives -2. Cell 0 of size 1000 is thus centred
// on the origin rather than starting there.
TEST(GroupKeyTest, CellsAreCentredOnMultiplesOfTheRegionSize) {
    for (const auto& [value, cell] :
         std::vector<std::pair<float, int>>{{499, 0}, {-499, 0}, {500, 1}, {-1500, -2}, {1499, 1}, {0, 0}})
        EXPECT_EQ(GroupKey::getRegionID(value, 1000), cell) << value;
    GroupKey k;
    k.setValue({600, -600, 0}, 0);  // 0 means 65536
    EXPECT_EQ(k.x, 0);
    // The sign of the size is ignored: 600 and -600 become 1 and -1 as with a size of 1000, not
    // the reverse. With the size of 65536 above, both round to 0.
    k.setValue({600, -600, 0}, -1000);
    EXPECT_EQ(k.x, 1);
    EXPECT_EQ(k.y, -1);
}

// Each pair holds the first and last index of a chunk, both inclusive. Entries are added in order
// until the next would pass the limit: 40000 + 30000 is too much, so entry 0 stands alone, while
// 30000 + 20000 + 5000 fits as {1, 3}. An entry too large by itself closes the chunk before it and
// takes no followers, so {10, 70000, 10} gives three chunks.
TEST(MeshBakerChunkTest, ChunksStayBelowTheLimitExceptSingleLargeEntries) {
    using C = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Mbk_MeshBaker::Chunks({30000, 20000, 10000}), (C{{0, 2}}));
    EXPECT_EQ(Mbk_MeshBaker::Chunks({40000, 30000, 20000, 5000}), (C{{0, 0}, {1, 3}}));
    EXPECT_EQ(Mbk_MeshBaker::Chunks({40000, 20000, 10000}), (C{{0, 1}, {2, 2}}));
    EXPECT_EQ(Mbk_MeshBaker::Chunks({65535, 10}), (C{{0, 0}, {1, 1}}));
    EXPECT_EQ(Mbk_MeshBaker::Chunks({10, 70000, 10}), (C{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(Mbk_MeshBaker::Chunks({}).empty());
}

TEST_F(MeshBakerTest, BakesGroupsByMaterialAndCellIntoWorldSpaceMeshes) {
    Mbk_MeshBaker* baker = Baker();
    Engine::GameObject* parts = baker->gameObject();
    Engine::Mesh* tri = MakeMesh(3);
    // The x values lie on both sides of the cell border at 500: a at 400 and c at 410 share a
    // cell, while b at 600 falls into the next one although its material is the same.
    auto* a = Place(parts, tri, {red}, {400, 0, 0});
    auto* b = Place(parts, tri, {red}, {600, 0, 0});  // another cell
    auto* c = Place(parts, tri, {red}, {410, 5, 0});  // with a
    Engine::Mesh* three = MakeMesh(9, {0, 10, 20});
    auto* d = Place(parts, three, {red, blue}, {0, 0, 0});  // two materials: the third submesh is not baked
    int baked = 0;
    baker->OnBaked = [&] { ++baked; };
    parts->SetActive(true);  // enabling bakes
    EXPECT_EQ(baked, 1);
    Engine::Transform* root = Child(baker->transform(), "__AllBaked");
    ASSERT_NE(root, nullptr);
    // Groups in order of first insertion: red cell 0 (a, c and d's submesh 0), red cell 1 (b), blue.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->GetChild(0)->gameObject()->name(), "__mt_0");
    Engine::Transform* chunk = root->GetChild(0)->GetChild(0);
    EXPECT_EQ(chunk->gameObject()->name(), "__mt_0__Baked_0");
    const Engine::Mesh* m = chunk->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "Baked_Mesh___mt_0");
    // All 9 vertices of d are copied although only its submesh 0 belongs to this group, so the
    // vertex count is 15. The index count is 9, one triangle each from a, c and d.
    EXPECT_EQ(m->vertexCount(), 3 + 3 + 9);
    EXPECT_EQ(m->triangles().size(), 9u);
    EXPECT_EQ(m->vertices()[0], Engine::Vector3(400, 0, 0));  // a's first vertex in world space
    // Vertices 0 to 2 come from a and 3 to 5 from c, so index 4 is c's local x 1 moved by (410, 5,
    // 0).
    EXPECT_EQ(m->vertices()[4], Engine::Vector3(411, 5, 0));  // c's second
    EXPECT_EQ(chunk->gameObject()->GetComponent<Engine::MeshRenderer>()->sharedMaterial.Get(), red);
    EXPECT_EQ(root->GetChild(2)
                  ->GetChild(0)
                  ->gameObject()
                  ->GetComponent<Engine::MeshRenderer>()
                  ->sharedMaterial.Get(),
              blue);
    // The sources are switched off after the bake, as the baked meshes now draw their geometry.
    for (auto* r : {a, b, c, d}) EXPECT_FALSE(r->enabled());
    // One mesh for each of the three groups, since each fits into a single chunk.
    EXPECT_EQ(baker->RuntimeAssets().size(), 3u);
}

// Large sets are collected in runs of children on several threads and combined chunk by chunk
// in parallel; the result is in the order of the hierarchy as for a small set, and a bake again
// (which reuses the memory of the first) gives the same.
TEST_F(MeshBakerTest, LargeSetsKeepTheHierarchyOrderAcrossRunsAndChunks) {
    Mbk_MeshBaker* baker = Baker();
    // Keeps the activation below from baking, so the two StartBake calls in the loop are the first
    // and second bake.
    baker->m_autoBake = false;
    Engine::GameObject* parts = baker->gameObject();
    Engine::Mesh* mesh = MakeMesh(200);
    std::vector<Engine::Vector3> redOrder, blueOrder;  // each renderer's position, walk order
    for (int i = 0; i < 700; ++i) {
        // x stays within 0 to 299 and y within 0 to 2, which keeps the sources in one cell; the
        // groups then differ by material alone.
        const Engine::Vector3 at(static_cast<float>(i % 300), static_cast<float>(i / 300), 0);
        // Multiples of 3 are blue, including i = 0, which makes blue the first group. That gives
        // 234 blue sources and 466 red ones, and the 14 nested sources below raise red to 480.
        Engine::Material* material = i % 3 ? red : blue;
        Engine::MeshRenderer* r = Place(parts, mesh, {material}, at);
        (material == red ? redOrder : blueOrder).push_back(at);
        if (i % 50 == 0) {  // a renderer below another one comes right after it
            const Engine::Vector3 below(at.x, at.y, 7);
            Place(r->gameObject(), mesh, {red}, below);
            redOrder.push_back(below);
        }
    }
    parts->SetActive(true);
    for (int bake = 0; bake < 2; ++bake) {
        baker->StartBake();
        Engine::Transform* root = Child(baker->transform(), "__AllBaked");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->childCount(), 2);  // blue first (the first renderer), then red
        for (int g = 0; g < 2; ++g) {
            const std::vector<Engine::Vector3>& order = g == 0 ? blueOrder : redOrder;
            Engine::Transform* group = root->GetChild(g);
            std::vector<Engine::Vector3> firsts;
            for (Engine::Transform* chunk : group->children()) {
                const Engine::Mesh* m =
                    chunk->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh.Get();
                ASSERT_NE(m, nullptr);
                ASSERT_EQ(m->vertexCount() % 200, 0);
                // Each source adds 200 vertices and its first one has local x 0, so every 200th
                // baked vertex equals a source position. Collected over all chunks of a group,
                // they give the order in which the sources were combined.
                for (int v = 0; v < m->vertexCount(); v += 200) firsts.push_back(m->vertices()[v]);
                // The last source starts at vertexCount - 200 and its triangle ends with its local
                // index 2. For the 46,800 blue vertices that is 46,602.
                EXPECT_EQ(m->triangles().back(), m->vertexCount() - 198);  // the last source's triangle
            }
            EXPECT_EQ(group->childCount(), g == 0 ? 1 : 2);  // 46,800 and 96,000 vertices
            EXPECT_TRUE(firsts == order) << "group " << g << ", bake " << bake;
        }
    }
}

TEST_F(MeshBakerTest, BakingAgainReplacesTheResultAndItsMeshes) {
    Mbk_MeshBaker* baker = Baker();
    Place(baker->gameObject(), MakeMesh(3), {red});
    baker->gameObject()->SetActive(true);
    // A Ref reads as false once its object is destroyed, which is how the test sees that the
    // earlier mesh is really gone and not merely detached.
    Engine::Ref<Engine::Object> first = baker->RuntimeAssets().at(0);
    baker->StartBake();
    int roots = 0;
    for (Engine::Transform* t : baker->transform()->children())
        roots += t->gameObject()->name() == "__AllBaked";
    EXPECT_EQ(roots, 1);
    EXPECT_FALSE(first);
    EXPECT_EQ(baker->RuntimeAssets().size(), 1u);
    // Disabling does not undo; enabling bakes again.
    baker->gameObject()->SetActive(false);
    // Disabling clears the baked flag but keeps the mesh in RuntimeAssets. The next enable
    // therefore bakes again and destroys that mesh.
    EXPECT_FALSE(baker->hasBaked());
    Engine::Ref<Engine::Object> second = baker->RuntimeAssets().at(0);
    baker->gameObject()->SetActive(true);
    EXPECT_FALSE(second);
}

TEST_F(MeshBakerTest, ABakeAfterTheSceneChangedHoldsOnlyTheNewContent) {
    Mbk_MeshBaker* baker = Baker();
    Engine::GameObject* parts = baker->gameObject();
    Engine::Mesh* six = MakeMesh(6);
    six->SetNormals(std::vector<Engine::Vector3>(6, Engine::Vector3(0, 1, 0)));
    Engine::Mesh* three = MakeMesh(3);
    three->SetNormals(std::vector<Engine::Vector3>(3, Engine::Vector3(0, 0, 1)));
    auto* first = Place(parts, six, {red});
    Place(parts, three, {red}, {100, 0, 0});
    parts->SetActive(true);
    // Walks the tree anew on each call, because a bake replaces the result root and its mesh; a
    // pointer from before StartBake must not be used after it.
    auto bakedMesh = [&] {
        return Child(baker->transform(), "__AllBaked")
            ->GetChild(0)
            ->GetChild(0)
            ->gameObject()
            ->GetComponent<Engine::MeshFilter>()
            ->sharedMesh.Get();
    };
    ASSERT_EQ(bakedMesh()->vertexCount(), 9);
    EXPECT_EQ(bakedMesh()->normals().size(), 9u);

    // Fewer vertices, and a source without normals: the new mesh has nothing of the old one.
    Engine::DestroyImmediate(first->gameObject());
    Place(parts, MakeMesh(3), {red}, {200, 0, 0});
    baker->StartBake();
    const Engine::Mesh* m = bakedMesh();
    ASSERT_EQ(m->vertexCount(), 6);
    // A single source without normals is enough for the combined mesh to have none, although
    // `three` still supplies its own.
    EXPECT_TRUE(m->normals().empty());
    EXPECT_EQ(m->vertices()[0], Engine::Vector3(100, 0, 0));
    EXPECT_EQ(m->vertices()[4], Engine::Vector3(201, 0, 0));
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m->bounds().max(), Engine::Vector3(202, 0, 0));
    EXPECT_EQ(baker->RuntimeAssets().size(), 1u);

    // More vertices than before.
    for (int i = 0; i < 4; ++i) Place(parts, six, {red}, {300.0f + i, 0, 0});
    baker->StartBake();
    EXPECT_EQ(bakedMesh()->vertexCount(), 30);
    EXPECT_EQ(bakedMesh()->vertices()[26], Engine::Vector3(305, 0, 0));  // the last copy's third
}

TEST_F(MeshBakerTest, DestroyingOneBakerLeavesAnothersMeshes) {
    Mbk_MeshBaker* one = Baker("one");
    Mbk_MeshBaker* two = Baker("two");
    Place(one->gameObject(), MakeMesh(3), {red});
    Place(two->gameObject(), MakeMesh(3), {blue});
    one->gameObject()->SetActive(true);
    two->gameObject()->SetActive(true);
    Engine::Ref<Engine::Object> ones = one->RuntimeAssets().at(0), twos = two->RuntimeAssets().at(0);
    one->StartBake();  // a bake of one leaves two's meshes
    EXPECT_TRUE(twos);
    // The bake above replaced the first mesh of `one`, so the reference is taken again. Otherwise
    // it would already be false before the destruction that is being tested.
    ones = one->RuntimeAssets().at(0);
    Engine::DestroyImmediate(one->gameObject());
    EXPECT_FALSE(ones);
    EXPECT_TRUE(twos);
}

// With a separate shadow copy the work is split: the colour groups cast no shadows, and one extra
// group joins the geometry of all materials under the shadow material. Here the red and blue
// triangles give that group 3 + 3 = 6 vertices.
TEST_F(MeshBakerTest, ShadowCopyCastsShadowsOnlyWithTheShadowMaterial) {
    Mbk_MeshBaker* baker = Baker();
    baker->m_seprateShadow = true;
    baker->shadowMaterial = shadow;
    Engine::Mesh* tri = MakeMesh(3);
    Place(baker->gameObject(), tri, {red});
    Place(baker->gameObject(), tri, {blue});
    baker->gameObject()->SetActive(true);
    Engine::Transform* root = Child(baker->transform(), "__AllBaked");
    Engine::Transform* shadowRoot = Child(root, "shadowOnly");
    ASSERT_NE(shadowRoot, nullptr);
    Engine::GameObject* chunk = shadowRoot->GetChild(0)->gameObject();
    EXPECT_EQ(chunk->name(), "shadowOnly__Baked_0");
    auto* r = chunk->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial.Get(), shadow);
    EXPECT_EQ(r->shadowCastingMode, Engine::ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(chunk->GetComponent<Engine::MeshFilter>()->sharedMesh->vertexCount(), 6);
    EXPECT_EQ(chunk->GetComponent<Engine::MeshFilter>()->sharedMesh->name(), "Baked_Mesh_shadowOnly");
    auto* colour = Child(root, "__mt_0")->GetChild(0)->gameObject()->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(colour->shadowCastingMode, Engine::ShadowCastingMode::Off);
}

// Once a skinned renderer is below the baker, plain mesh renderers are left out and stay enabled.
// The first bake finds nothing it can use; after the skinned part gets a mesh filter, the second
// bakes it as a skinned mesh with its bone.
TEST_F(MeshBakerTest, SkinnedPartsAreTheOnlyCandidatesAndGetTheirBones) {
    Mbk_MeshBaker* baker = Baker();
    baker->m_seprateShadow = true;
    auto* plain = Place(baker->gameObject(), MakeMesh(3), {red});
    Engine::GameObject* skin = Engine::GameObject::Create("skin", scene);
    skin->transform()->SetParent(baker->transform(), false);
    skin->transform()->SetPosition({10, 0, 0});
    Engine::GameObject* bone = Engine::GameObject::Create("bone", scene);
    auto* s = skin->AddComponent<Engine::SkinnedMeshRenderer>();
    s->SetSharedMaterial(blue);
    s->bones.emplace_back(bone->transform());
    baker->gameObject()->SetActive(true);
    // The skinned renderer has no mesh filter: skipped, and the mesh renderers are not candidates.
    EXPECT_EQ(Child(Child(baker->transform(), "__AllBaked"), "__mt_0"), nullptr);
    EXPECT_TRUE(plain->enabled());

    Engine::Mesh* skinned = MakeMesh(3);
    skinned->SetBoneWeights(std::vector<Engine::BoneWeight>(3, Engine::BoneWeight{0, 0, 0, 0, 1, 0, 0, 0}));
    skinned->SetBindposes({Engine::Matrix4x4::identity});
    skin->AddComponent<Engine::MeshFilter>()->sharedMesh = skinned;
    // The object is already active, so adding the filter starts no bake and the call has to be
    // explicit.
    baker->StartBake();
    Engine::Transform* root = Child(baker->transform(), "__AllBaked");
    ASSERT_EQ(root->childCount(), 1);  // no shadow copy with a skinned group
    auto* baked = root->GetChild(0)->GetChild(0)->gameObject()->GetComponent<Engine::SkinnedMeshRenderer>();
    ASSERT_NE(baked, nullptr);
    ASSERT_EQ(baked->bones.size(), 1u);
    EXPECT_EQ(baked->bones[0].Get(), bone->transform());
    ASSERT_EQ(baked->sharedMesh->bindposes().size(), 1u);
    // The bind pose takes the world-space vertices back to the skinned part's space.
    EXPECT_NEAR(baked->sharedMesh->bindposes()[0].MultiplyPoint3x4({10, 0, 0}).x, 0, 1e-4f);
    EXPECT_FALSE(s->enabled());
}

// A skinned renderer is still accepted when its bone list is empty, but the result then carries a
// plain mesh renderer and the log gets a warning.
TEST_F(MeshBakerTest, ASkinnedGroupWithoutBonesIsBakedStatic) {
    Mbk_MeshBaker* baker = Baker();
    Engine::GameObject* skin = Engine::GameObject::Create("skin", scene);
    skin->transform()->SetParent(baker->transform(), false);
    skin->AddComponent<Engine::SkinnedMeshRenderer>()->SetSharedMaterial(blue);
    skin->AddComponent<Engine::MeshFilter>()->sharedMesh = MakeMesh(3);
    baker->gameObject()->SetActive(true);
    Engine::GameObject* chunk =
        Child(baker->transform(), "__AllBaked")->GetChild(0)->GetChild(0)->gameObject();
    EXPECT_EQ(chunk->GetComponent<Engine::SkinnedMeshRenderer>(), nullptr);
    EXPECT_NE(chunk->GetComponent<Engine::MeshRenderer>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "has no bones; it is baked as a static mesh"));
}

TEST_F(MeshBakerTest, OversizedEntriesGetTheirOwnChunkWithThirtyTwoBitIndices) {
    Mbk_MeshBaker* baker = Baker();
    // Chunks form in child order: 40000 + 30000 is too much, 30000 + 20000 fits, and 70000 is too
    // large for any company. The chunks hold 40000, 50000 and 70000 vertices, and only the last
    // needs indices beyond 16 bits.
    for (int vertices : {40000, 30000, 20000, 70000}) Place(baker->gameObject(), MakeMesh(vertices), {red});
    baker->gameObject()->SetActive(true);
    Engine::Transform* group = Child(baker->transform(), "__AllBaked")->GetChild(0);
    ASSERT_EQ(group->childCount(), 3);
    EXPECT_EQ(group->GetChild(1)->gameObject()->name(), "__mt_0__Baked_1");
    auto meshOf = [&](int i) {
        return group->GetChild(i)->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh.Get();
    };
    EXPECT_EQ(meshOf(0)->vertexCount(), 40000);
    EXPECT_EQ(meshOf(1)->vertexCount(), 50000);
    EXPECT_EQ(meshOf(1)->indexFormat(), Engine::IndexFormat::UInt16);
    EXPECT_EQ(meshOf(2)->vertexCount(), 70000);
    EXPECT_EQ(meshOf(2)->indexFormat(), Engine::IndexFormat::UInt32);
}

}  // namespace
}  // namespace mbk::opt::bake

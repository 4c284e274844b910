// Character part documents (".mesh", ".material") load through the application's registration,
// and bad ones fail naming the document and the value.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "tests/characters/combining/appearance_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

// Tests put documents into the fixture's folder, let a catalog serve them and drive each load by
// stepping the runtime. The documents are written before the first load, so that a reference from
// one to another finds its file.
class MeshMaterialLoadersTest : public AppearanceFixture {
protected:
    // The temporary stream closes at the end of the statement, so the text has left the stream's
    // buffer before the next line runs.
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder / file) << text; }
    void Open() {
        catalog = std::make_unique<Engine::AssetCatalog>(runtime.scenes(), runtime.executor(), pool, loaders);
        catalog->AddFolder(folder);
    }
    // The loop steps the runtime and sleeps a millisecond in between, which leaves time for work
    // on other threads. After 30 seconds it gives up and returns the unfinished handle, so callers
    // check the status before they use the result.
    Engine::AssetHandle Load(const std::string& address) {
        auto op = catalog->LoadAssetAsync(address);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!op->IsDone() && std::chrono::steady_clock::now() < until) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op;
    }
    void WriteTexture() {
        // A 1 x 1 white PNG.
        const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                     0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                     0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                                     0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0x0f, 0x04, 0x00,
                                     0x09, 0xfb, 0x03, 0xfd, 0x68, 0xfa, 0x1c, 0xcc, 0x00, 0x00, 0x00, 0x00,
                                     0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        // Binary mode keeps the 0x0a bytes from being rewritten as line ends on Windows, which
        // would corrupt the image.
        std::ofstream(folder / "Skin.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
    }
};

TEST_F(MeshMaterialLoadersTest, AMeshInfoGetsItsMeshAndAMaterialItsTexture) {
    // Weights are pairs of bone index and weight: [1, 0.5, 0, 0.5] binds the third vertex half to
    // bone 1 and half to bone 0. The two submeshes are joined in order into one index list, giving
    // 0, 1, 2, 1, 3, 2.
    Write("Head.mesh", R"({"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]],
        "uv": [[0, 0], [1, 0], [0, 1], [1, 1]], "boneWeights": [[0, 1], [0, 1], [1, 0.5, 0, 0.5], [1, 1]],
        "bindposes": [[1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
        "submeshes": [[0, 1, 2], [1, 3, 2]]})");
    Write("Head_00001.asset", R"({"kind": "settings", "type": "Kestrune.Character.MeshInfo",
        "fields": {"mesh": {"asset": "Head.mesh"}, "boneIndexes": [0, 1]}})");
    WriteTexture();
    Write("Head_001.material", R"({"kind": "material", "shader": "Character/Part", "renderQueue": 2450,
        "textures": {"_MainTex": {"asset": "Skin.png"}}, "colors": {"_Color": [1, 0.5, 0.25, 1]},
        "floats": {"_Flash": 0.5}, "keywords": ["_EXPRESSION_ON"]})");
    ASSERT_NE(LoadSettings(""), nullptr);

    // Just the info is requested; its mesh must have been loaded through the reference by the time
    // the handle succeeds.
    auto info = Load("Head_00001.asset");
    ASSERT_EQ(info->Status(), Engine::AsyncStatus::Succeeded) << info->Error();
    const Engine::Mesh* mesh = info->ResultAs<MeshInfo>()->mesh.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), "Head");
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(mesh->subMeshCount(), 2);
    ASSERT_EQ(mesh->boneWeights().size(), 4u);
    EXPECT_EQ(mesh->boneWeights()[2].boneIndex0, 1);
    EXPECT_FLOAT_EQ(mesh->boneWeights()[2].weight1, 0.5f);
    ASSERT_EQ(mesh->bindposes().size(), 2u);
    EXPECT_FLOAT_EQ(mesh->bindposes()[0].m13, -1);  // row 1, column 3: the translation's y
    // The corners span 0 to 1 in x and y and lie flat in z, and extents are half of that size.
    EXPECT_EQ(mesh->bounds().extents, Engine::Vector3(0.5f, 0.5f, 0));

    auto material = Load("Head_001.material");
    ASSERT_EQ(material->Status(), Engine::AsyncStatus::Succeeded) << material->Error();
    const auto* m = material->ResultAs<Engine::Material>();
    EXPECT_EQ(m->name(), "Head_001");
    EXPECT_EQ(m->shaderName(), "Character/Part");
    EXPECT_EQ(m->renderQueue, 2450);
    EXPECT_NE(dynamic_cast<Engine::Texture2D*>(m->GetTexture("_MainTex")), nullptr);
    EXPECT_EQ(m->GetColor("_Color"), Engine::Color(1, 0.5f, 0.25f, 1));
    // 0.5 has an exact float form, so plain equality holds.
    EXPECT_EQ(m->GetFloat("_Flash"), 0.5f);
    EXPECT_TRUE(m->IsKeywordEnabled("_EXPRESSION_ON"));
}

TEST_F(MeshMaterialLoadersTest, BadDocumentsFailNamingTheValue) {
    // The error is a fragment searched for in the message, so an entry can stop after the path and
    // leave the rest of the wording open.
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    // Paths count from zero: in ShortVertex the second vertex has two numbers, hence /vertices/1.
    // FewNormals gives one normal for two vertices, and FarIndex uses index 3 where three vertices
    // allow 0 to 2. Wrong.material is a mesh document under a material's extension.
    const Case cases[] = {
        {"NoVertices.mesh", R"({"kind": "mesh", "triangles": []})",
         "NoVertices.mesh: a mesh needs \"vertices\""},
        {"ShortVertex.mesh", R"({"kind": "mesh", "vertices": [[0, 0, 0], [1, 0]]})",
         "ShortVertex.mesh: /vertices/1: expected 3 numbers"},
        {"FewNormals.mesh", R"({"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0]], "normals": [[0, 1, 0]]})",
         "FewNormals.mesh: /normals:"},
        {"FarIndex.mesh",
         R"({"kind": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 3]})",
         "FarIndex.mesh: /triangles:"},
        {"OddWeight.mesh", R"({"kind": "mesh", "vertices": [[0, 0, 0]], "boneWeights": [[0, 1, 2]]})",
         "OddWeight.mesh: /boneWeights/0: expected pairs"},
        {"Typo.mesh", R"({"kind": "mesh", "vertices": [], "normal": []})",
         "Typo.mesh: /normal: unknown member"},
        {"NoShader.material", R"({"kind": "material"})", "NoShader.material: /shader:"},
        {"BadColor.material", R"({"kind": "material", "shader": "S", "colors": {"_Color": [1, 1]}})",
         "BadColor.material: /colors/_Color: expected 4 numbers"},
        {"NotATexture.material",
         R"({"kind": "material", "shader": "S", "textures": {"_MainTex": {"asset": "Plain.txt"}}})",
         "NotATexture.material: /textures/_MainTex: texture \"Plain.txt\" is not available"},
        {"Wrong.material", R"({"kind": "mesh", "vertices": []})", "Wrong.material"},
    };
    // The file exists, so NotATexture fails because the text is no image and not because the
    // reference leads nowhere.
    Write("Plain.txt", "not an image");
    for (const Case& c : cases) Write(c.file, c.text);
    Open();
    for (const Case& c : cases) {
        auto op = Load(c.file);
        // A load that ran out of time would not count as Failed. EXPECT lets the loop go on to the
        // remaining documents after a mismatch.
        EXPECT_EQ(op->Status(), Engine::AsyncStatus::Failed) << c.file;
        EXPECT_NE(op->Error().find(c.error), std::string::npos) << c.file << ": " << op->Error();
        EXPECT_EQ(op->Result(), nullptr) << c.file;
    }
}

}  // namespace
}  // namespace Kestrune::Character::Tests

/*
 * Exercises the merge of a character's part meshes into one skinned mesh, on success and on
 * failure. PartModel settles an avatar with a body and a face part, and RunCombine starts the
 * merge and steps the runtime until the handler reports. The handler's renderer, null after a
 * failure, goes with the state of the part slots: emptied by a merge, still filled when it failed.
 */
#include <gtest/gtest.h>

#include "kestrune/characters/appearance/character_model.h"
#include "tests/characters/appearance/model_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

Engine::SkinnedMeshRenderer* Named(Engine::GameObject* body, const std::string& name) {
    std::vector<Engine::SkinnedMeshRenderer*> all;
    body->GetComponentsInChildren(all, true);
    for (auto* r : all)
        if (r->gameObject()->name() == name) return r;
    return nullptr;
}

class CombineTest : public ModelFixture {
protected:
    // Slot 0 with keys 10 and 1 loads "Body_00010" and "BodyMat_00010_001"; slot 1 loads the face
    // pair. Settling here means a merge starts from loaded parts.
    std::shared_ptr<CharacterModel> PartModel() {
        auto model = NewModel();
        model->SetAvatar(1, 0);
        model->SetPart(0, 10, 1);
        model->SetPart(1, 30, 1);
        Settle();
        return model;
    }
    // Runs frames until the handler ran (three routine steps).
    bool RunCombine(CharacterModel& model, Engine::SkinnedMeshRenderer*& got) {
        // A separate flag is needed because a failed merge also calls the handler, with a null
        // renderer.
        bool called = false;
        model.Combine(
            [&](Engine::GameObject*, Engine::SkinnedMeshRenderer* r) {
                called = true;
                got = r;
            },
            false);
        for (int i = 0; i < 10 && !called; ++i) runtime.Step();
        return called;
    }
};

TEST_F(CombineTest, MergesThePartsIntoTheCombinedRendererAndReleasesThem) {
    auto model = PartModel();
    Engine::SkinnedMeshRenderer* got = nullptr;
    ASSERT_TRUE(RunCombine(*model, got));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, Named(model->Body(), "Combined"));
    ASSERT_NE(got->sharedMesh.Get(), nullptr);
    EXPECT_EQ(got->sharedMesh->name(), "CombinedMesh");
    EXPECT_EQ(got->sharedMesh->vertexCount(), 9);  // 6 body + 3 face
    EXPECT_EQ(got->sharedMaterial()->name(), "CombinedMaterial");
    EXPECT_EQ(got->sharedMaterial()->GetTexture("_MainTex"), model->CombinedTextures()[0].Get());
    // Both mesh infos list just bone index 0, so the merged bone list holds it once, not twice.
    EXPECT_EQ(got->bones.size(), 1u);
    EXPECT_EQ(got->rootBone->gameObject()->name(), "Bip01");
    // The face part's own coordinates are the second channel of its vertex range.
    const auto& uv2 = got->sharedMesh->uv2();
    ASSERT_EQ(uv2.size(), 9u);
    // Vertex 0 lies in the body's range 0 to 5, and vertex 6 opens the face's range 6 to 8.
    // QuadMesh gives (1, 1) to both parts, so the zero shows that the body's range is left blank.
    EXPECT_EQ(uv2[0], Engine::Vector2(0, 0));
    EXPECT_EQ(uv2[6], Engine::Vector2(1, 1));
    for (const auto& slot : model->PartModels()) {
        EXPECT_EQ(slot->ModelKey(), 0);
        EXPECT_EQ(slot->MaterialKey(), 0);
    }
    Settle();
    EXPECT_EQ(loader->UsersOf("Body_00010"), 0);

    // A second combine reuses the mesh and the atlases.
    Engine::Mesh* mesh = model->CombinedMesh();
    Engine::RenderTexture* atlas = model->CombinedTextures()[0].Get();
    model->SetPart(0, 11, 1);
    Settle();
    ASSERT_TRUE(RunCombine(*model, got));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(model->CombinedMesh(), mesh);
    EXPECT_EQ(model->CombinedTextures()[0].Get(), atlas);
    // Body_00011 brings 9 vertices on its own: the first merge emptied the face slot, otherwise
    // the count would be 12.
    EXPECT_EQ(mesh->vertexCount(), 9);
    model->Dispose();
    EXPECT_EQ(loader->ModelUsers(), 0);
}

TEST_F(CombineTest, AFailedCombineHandsNoRendererAndKeepsTheParts) {
    struct Case {
        const char* what;
        std::function<void(CharacterModel&)> spoil;
    };
    const Case cases[] = {
        {"no combined renderer",
         [](CharacterModel& m) { Named(m.Body(), "Combined")->gameObject()->SetActive(false); }},
        {"a part bone outside the avatar",
         [this](CharacterModel&) {
             // The loaded asset itself is changed, so the loop has to put index 0 back before the
             // next case.
             static_cast<MeshInfo*>(loader->assets["Body_00010"].Get())->boneIndexes = {90};
         }},
        {"the body changes meanwhile",
         [this](CharacterModel& m) {
             runtime.Step();  // keep going: the avatar changes after the first step
             m.SetAvatar(2, -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = PartModel();
        bool called = false;
        // A non-null marker that is never dereferenced: the null found later must have been
        // written by the handler.
        Engine::SkinnedMeshRenderer* got = reinterpret_cast<Engine::SkinnedMeshRenderer*>(1);
        // Here the merge has to be under way before the spoiling; the other cases spoil first and
        // then start it.
        if (std::string(c.what) == "the body changes meanwhile") {
            model->Combine(
                [&](Engine::GameObject*, Engine::SkinnedMeshRenderer* r) {
                    called = true;
                    got = r;
                },
                false);
            c.spoil(*model);
            for (int i = 0; i < 10 && !called; ++i) runtime.Step();
            EXPECT_TRUE(called);
        } else {
            c.spoil(*model);
            EXPECT_TRUE(RunCombine(*model, got));
        }
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(model->PartModels()[0]->ModelKey(), 10);
        model->Dispose();
        static_cast<MeshInfo*>(loader->assets["Body_00010"].Get())->boneIndexes = {0};
        Settle();
    }
}

}  // namespace
}  // namespace Kestrune::Character::Tests

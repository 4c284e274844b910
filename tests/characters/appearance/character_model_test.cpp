/*
 * Drives the appearance model of a character through its choices of avatar, parts, accessory,
 * combined body, expression and colours, against a test loader that can answer at once or later. A
 * changed key marks the model dirty; Update, called by the test or by the KesCharacter service,
 * starts the loads, and their answers bind the pieces. Settle brings the outstanding work to its
 * end before a test looks at the result. Two balances matter after Dispose: no loaded asset may
 * still count a model as its user, and the pooled copies must be back in their pools.
 */
#include "kestrune/characters/appearance/character_model.h"

#include <gtest/gtest.h>

#include <random>

#include "kestrune/characters/appearance/kes_character.h"
#include "tests/characters/appearance/model_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

using Resource::Pool::KesPool;

// The pools that EveryCopyHome checks once models are disposed. A prefab or material that the
// tests start to use has to be added here, or a copy that never returns goes unnoticed.
const std::vector<std::string> kPools = {"Avatar_001",          "Avatar_002",        "Combine_00007",
                                         "Weapon_00020",        "BodyMat_00010_001", "BodyMat_00011_001",
                                         "BodyMat_00010_002",   "FaceMat_00030_001", "WeaponMat_00020_001",
                                         "CombineMat_00007_001"};

// The first renderer whose object bears the name wins; null means that no such object was found
// under the body.
Engine::SkinnedMeshRenderer* RendererNamed(Engine::GameObject* body, const std::string& name) {
    std::vector<Engine::SkinnedMeshRenderer*> all;
    body->GetComponentsInChildren(all, true);
    for (auto* r : all)
        if (r->gameObject()->name() == name) return r;
    return nullptr;
}

class CharacterModelTest : public ModelFixture, public ::testing::WithParamInterface<bool> {};

// The whole choice binds in the fixed order, with the loader answering at once or a frame later.
TEST_P(CharacterModelTest, BindsEveryPieceAndRaisesItsNotices) {
    loader->answerAtOnce = GetParam();
    auto model = NewModel();
    int avatarNotices = 0, partNotices = 0, animatorNotices = 0, accessoryNotices = 0;
    std::vector<std::string> materials;
    // The handlers go in before the first choice, so notices raised during the very first load are
    // counted as well.
    model->OnAvatarInfoChanged = [&] { ++avatarNotices; };
    model->OnPartModelChange = [&] { ++partNotices; };
    model->OnAnimatorChanged = [&] { ++animatorNotices; };
    model->OnRefreshAccessory = [&](int) { ++accessoryNotices; };
    model->OnMaterialChanged = [&](Engine::Material* m) { materials.push_back(m->name()); };
    model->SetAvatar(1, 2);
    model->SetPart(0, 10, 1);
    model->SetPart(1, 30, 1);
    model->SetAccessory(0, 20, 1, -1);
    model->SetExpression(3);
    model->SetColor(0, Engine::Color(1, 0, 0, 1));
    // Choosing loads nothing by itself: the model is dirty but has no load running until the
    // service updates it inside Settle.
    EXPECT_TRUE(model->IsDirty());
    EXPECT_FALSE(model->IsLoading());
    Settle();
    EXPECT_FALSE(model->IsDirty());
    EXPECT_FALSE(model->IsLoading());

    Engine::GameObject* body = model->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), "Avatar_001");
    EXPECT_EQ(body->transform()->parent(), parent->transform());
    EXPECT_EQ(body->layer(), 5);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(bodyChanges, 1);
    EXPECT_EQ(avatarNotices, 1);
    // One notice for each of the two slots set above.
    EXPECT_EQ(partNotices, 2);
    EXPECT_GE(animatorNotices, 1);
    ASSERT_NE(model->Animator(), nullptr);
    // The second key given to SetAvatar, 2, picks the controller and shows up as wp2 in its name.
    EXPECT_EQ(model->Animator()->controller()->name(), "Avatar_001_wp2_controller");
    EXPECT_EQ(model->GetAvatarInfo()->name(), "Avatar_001_info");

    Engine::SkinnedMeshRenderer* bodyRenderer = RendererNamed(body, "Body");
    EXPECT_EQ(bodyRenderer->sharedMesh.Get(),
              loader->assets["Body_00010"].Get()
                  ? static_cast<MeshInfo*>(loader->assets["Body_00010"].Get())->mesh.Get()
                  : nullptr);
    Engine::Material* bodyMaterial = bodyRenderer->sharedMaterial();
    ASSERT_NE(bodyMaterial, nullptr);
    EXPECT_EQ(bodyMaterial->name(), "BodyMat_00010_001");
    EXPECT_NE(bodyMaterial, loader->assets["BodyMat_00010_001"].Get());  // a pooled copy
    EXPECT_EQ(bodyMaterial->GetFloat("_Gloss"), 0.5f);
    // Colour slot 0 arrives as _SkinColor. It is written to the pooled copy, so the loaded asset
    // itself is not tinted.
    EXPECT_EQ(bodyMaterial->GetVector("_SkinColor"), Engine::Vector4(1, 0, 0, 1));
    // The expression goes to the face part only.
    Engine::Material* faceMaterial = RendererNamed(body, "Face")->sharedMaterial();
    EXPECT_EQ(faceMaterial->GetTexture("_Mask"), loader->assets["Expression_00003_e"].Get());
    EXPECT_TRUE(faceMaterial->IsKeywordEnabled("_EXPRESSION"));
    EXPECT_EQ(bodyMaterial->GetTexture("_Mask"), nullptr);
    // The body part, the face part and the weapon raise one material notice apiece.
    EXPECT_EQ(materials.size(), 3u);

    // The weapon hangs on the hand bone with its entry's placement and its material.
    ASSERT_EQ(model->AccessoryModels().size(), 1u);
    // Accessories use a plain MeshRenderer where the parts are skinned; for another kind of
    // renderer the cast gives null and the test stops at the assertion.
    auto* weaponRenderer = dynamic_cast<Engine::MeshRenderer*>(model->AccessoryModels()[0]->Renderer());
    ASSERT_NE(weaponRenderer, nullptr);
    Engine::Transform* weapon = weaponRenderer->transform();
    EXPECT_EQ(weapon->parent()->gameObject()->name(), "Hand");
    EXPECT_EQ(weapon->localPosition(), Engine::Vector3(0, 0.5f, 0));
    EXPECT_TRUE(weapon->gameObject()->activeSelf());
    EXPECT_EQ(weaponRenderer->sharedMaterial->name(), "WeaponMat_00020_001");
    EXPECT_EQ(model->AccessoryBones()[1]->gameObject()->name(), "Hand");
    EXPECT_GE(accessoryNotices, 1);

    // A parent index outside the entries hides the weapon under the model's parent at once.
    model->SetAccessory(0, -1, -1, -2);
    EXPECT_EQ(weapon->parent(), parent->transform());
    EXPECT_FALSE(weapon->gameObject()->activeSelf());
    // The accessory lets go of its renderer, but the object itself still exists, which is why
    // weapon could be read after the change.
    EXPECT_EQ(model->AccessoryModels()[0]->Renderer(), nullptr);

    model->Dispose();
    EXPECT_EQ(loader->ModelUsers(), 0);
    EXPECT_TRUE(EveryCopyHome(kPools));
}

INSTANTIATE_TEST_SUITE_P(AtOnceAndLater, CharacterModelTest, ::testing::Bool());

TEST_F(ModelFixture, KeysMarkOnlyWhatChanged) {
    auto model = NewModel();
    // A new model starts with its avatar, animator and part keys at 0, so setting zeros again must
    // not mark it.
    model->SetAvatar(0, 0);  // the same keys: nothing to do
    model->SetPart(0, 0, 0);
    model->SetPart(9, 10, 1);  // outside the slots: ignored
    model->SetColor(7, Engine::Color(1, 1, 1, 1));
    EXPECT_FALSE(model->IsDirty());
    // Here -1 means "leave as it is": the avatar key becomes 3 while the animator key stays 0.
    model->SetAvatar(3, -1);
    EXPECT_TRUE(model->IsDirty());
    EXPECT_EQ(model->AvatarKey(), 3);
    EXPECT_EQ(model->AnimatorKey(), 0);
    model->Update();
    // Avatar 3 does not exist: no avatar info, no body.
    EXPECT_EQ(model->GetAvatarInfo(), nullptr);
    EXPECT_EQ(model->Body(), nullptr);
    // An avatar that cannot be found must still finish its load; otherwise the model would wait
    // forever or stay a user of something it never got.
    EXPECT_FALSE(model->IsLoading());
    EXPECT_EQ(loader->ModelUsers(), 0);
}

TEST_F(ModelFixture, LateAnswersOfAnEarlierChoiceAreReleasedUnbound) {
    loader->answerAtOnce = false;
    auto model = NewModel();
    model->SetAvatar(1, 0);
    model->SetPart(0, 10, 1);
    model->Update();
    // The answers for avatar 1 and part 10 are still outstanding when the choice changes, so the
    // loads of both choices overlap.
    model->SetAvatar(2, 0);
    model->SetPart(0, 11, 1);
    model->Update();
    EXPECT_TRUE(model->IsLoading());
    // Answers to both choices arrive here. An answer has to be matched with the current choice
    // before it binds; an outdated one gives up its user entry, and a body copy made for it goes
    // back to its pool.
    Settle();
    EXPECT_EQ(model->GetAvatarInfo()->name(), "Avatar_002_info");
    EXPECT_EQ(model->Body()->name(), "Avatar_002");
    EXPECT_EQ(model->PartModels()[0]->GetMeshInfo()->name(), "Body_00011");
    EXPECT_EQ(loader->UsersOf("Avatar_001_info"), 0);
    EXPECT_EQ(loader->UsersOf("Body_00010"), 0);
    EXPECT_FALSE(model->IsLoading());
    EXPECT_TRUE(EveryCopyHome({"Avatar_001"}));
}

TEST_F(ModelFixture, ReloadingTheHeldAvatarKeepsTheModelItsUser) {
    auto model = NewModel();
    model->SetAvatar(1, 0);
    Settle();
    loader->answerAtOnce = false;
    model->SetAvatar(2, -1);
    model->Update();
    // The model still holds Avatar_001_info from the first round and now asks for it again while
    // avatar 2 is loading. The old hold and the new one name the same user, so letting go of the
    // old one after the answer would strip the model from an asset it is still using.
    model->SetAvatar(1, -1);
    model->Update();  // Avatar_001_info is loaded: answered at once
    Settle();
    EXPECT_EQ(model->GetAvatarInfo()->name(), "Avatar_001_info");
    EXPECT_TRUE(loader->HasUser("Avatar_001_info", model.get()));
    EXPECT_EQ(loader->UsersOf("Avatar_002_info"), 0);
    model->Dispose();
    EXPECT_EQ(loader->ModelUsers(), 0);
}

TEST_F(ModelFixture, LeavingCombinedModeBringsBackTheAvatarBody) {
    auto model = NewModel();
    model->SetAvatar(1, 0);
    model->SetCombine(7, 1);
    Settle();
    ASSERT_NE(model->Body(), nullptr);
    EXPECT_EQ(model->Body()->name(), "Combine_00007");
    EXPECT_EQ(model->MainModel(), model->CombineModel());
    EXPECT_EQ(RendererNamed(model->Body(), "Combined")->sharedMaterial()->name(), "CombineMat_00007_001");
    // Kept so that the body can be inspected after it has gone back to its pool, where the object
    // lives on unused.
    Engine::GameObject* combinedBody = model->Body();

    // Key 0 leaves combined mode. The material is marked dirty too, although its key is passed as
    // -1, because it has to come off the combined body before that body is returned.
    model->SetCombine(0, -1);
    EXPECT_TRUE(model->CombineModel()->ModelIsDirty());
    EXPECT_TRUE(model->CombineModel()->MaterialIsDirty());
    EXPECT_TRUE(model->IsDirty());
    Settle();
    EXPECT_EQ(model->Body()->name(), "Avatar_001");
    EXPECT_TRUE(KesPool::Find("Combine_00007")->IsIdle(combinedBody));
    // The combined body went home as it came: no material of this character left on it.
    EXPECT_EQ(RendererNamed(combinedBody, "Combined")->sharedMaterial(), nullptr);
    EXPECT_EQ(model->CombineModel()->Material(), nullptr);
    model->Dispose();
    EXPECT_TRUE(EveryCopyHome(kPools));
}

TEST_F(ModelFixture, DisposedWhileLoadingEverythingGoesHomeAndTheServiceForgetsIt) {
    loader->answerAtOnce = false;
    auto model = NewModel();
    model->SetAvatar(1, 0);
    model->SetCombine(7, 1);
    model->SetAccessory(0, 20, 1, 0);
    runtime.Step();  // the service starts the loads
    EXPECT_TRUE(model->IsLoading());
    EXPECT_EQ(KesCharacter::Instance()->ModelCount(), 1u);
    // The loads are still open at this point. Their answers come in during Settle, when the model
    // no longer wants them, and have to be released without creating a body.
    model->Dispose();
    EXPECT_FALSE(model->IsLoading());
    Settle();
    EXPECT_EQ(model->Body(), nullptr);
    EXPECT_EQ(loader->ModelUsers(), 0);
    EXPECT_TRUE(EveryCopyHome(kPools));
    EXPECT_EQ(KesCharacter::Instance()->ModelCount(), 0u);

    // A model made directly is not the service's to update.
    CharacterModel direct(parent->transform(), nullptr);
    direct.SetAvatar(1, 0);
    Settle();
    // Still dirty after Settle, because a model built by its constructor is not in the service's
    // list and the test never called Update on it.
    EXPECT_TRUE(direct.IsDirty());
}

TEST_F(ModelFixture, PooledPiecesReturnWithoutThePreviousCharactersLook) {
    auto first = NewModel();
    first->SetAvatar(1, 0);
    first->SetPart(0, 10, 1);
    first->SetColor(1, Engine::Color(0, 1, 0, 1));
    Settle();
    Engine::GameObject* body = first->Body();
    Engine::SkinnedMeshRenderer* part = RendererNamed(body, "Body");
    ASSERT_NE(part->sharedMesh.Get(), nullptr);
    EXPECT_EQ(part->sharedMaterial()->GetVector("_HairColor"), Engine::Vector4(0, 1, 0, 1));
    // The part pointer stays usable after this, since the body goes back to the pool instead of
    // being destroyed. Mesh and material must be those of the template again, or the next
    // character would start with this one's look.
    first->Dispose();
    // The body is home with the template's renderer state.
    EXPECT_EQ(part->sharedMesh.Get(), nullptr);
    EXPECT_EQ(part->sharedMaterial(), templateMaterial);

    auto second = NewModel();
    second->SetAvatar(1, 0);
    second->SetPart(0, 10, 1);
    Settle();
    // Receiving the very same copy gives the colour check below its meaning; on a fresh body a
    // missing _HairColor would prove nothing.
    EXPECT_EQ(second->Body(), body);  // the same copy again
    Engine::Material* material = RendererNamed(body, "Body")->sharedMaterial();
    ASSERT_NE(material, nullptr);
    // The property must be absent, not merely back at some default, since the second character
    // never chose a hair colour.
    EXPECT_FALSE(material->GetVector("_HairColor").has_value());
    second->Dispose();
    EXPECT_TRUE(EveryCopyHome(kPools));
}

// Answers that arrive at once may make models from a notice while the service walks its list.
TEST_F(ModelFixture, ANoticeMayMakeAModelDuringTheServiceUpdate) {
    std::shared_ptr<CharacterModel> made;
    auto model = KesCharacter::GetCharacterModel(parent->transform(), [&] {
        // The notice fires from within the service's walk over its models, and creating one here
        // makes that list grow under it. A walk relying on plain vector iterators could break when
        // the storage moves. The guard limits this to one extra model, as later notices find it
        // already made.
        if (!made) made = NewModel();
    });
    model->SetAvatar(1, 0);
    Settle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(KesCharacter::Instance()->ModelCount(), 2u);
    // The late arrival must also be updated by the service from now on, not just counted.
    made->SetAvatar(2, 0);
    Settle();
    EXPECT_NE(made->Body(), nullptr);
}

TEST_F(ModelFixture, RandomSequencesLeaveNoUsersAndEveryCopyHome) {
    // The fixed seed lets a failing round be repeated with the same sequence of steps.
    std::mt19937 random(1234);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 6; ++round) {
        std::vector<std::shared_ptr<CharacterModel>> models;
        for (int i = 0; i < 3; ++i) models.push_back(NewModel());
        for (int step = 0; step < 150; ++step) {
            // Drawn anew before each action, so answers that come at once mix with others still
            // waiting from earlier steps.
            loader->answerAtOnce = pick(2) == 0;
            auto& m = models[pick(3)];
            switch (pick(9)) {
                case 0:
                    // Picks avatar 1 to 3 and animator key 0 or 2. Avatar 3 has no asset, so
                    // failed loads are part of the mix.
                    m->SetAvatar(1 + pick(3), pick(2) * 2);
                    break;
                case 1:
                    // Switches between no combined body (0) and body 7, with material key 0 or 1.
                    m->SetCombine(pick(2) * 7, pick(2));
                    break;
                case 2:
                    m->SetPart(pick(2), std::array{0, 10, 11, 30}[pick(4)], pick(3));
                    break;
                case 3:
                    m->SetAccessory(0, pick(2) * 20, pick(2), pick(3) - 2);
                    // The parent index runs from -2 to 0, which brings in the hiding case as well.
                    break;
                case 4:
                    m->SetExpression(pick(2) * 3);
                    break;
                case 5:
                    m->SetColor(pick(2), Engine::Color(pick(2), 0, 0, 1));
                    break;
                case 6:
                    m->Update();
                    break;
                case 7:
                    // Reached in one step of 36 on average, so about four times in the 150 steps
                    // of a round.
                    if (pick(4) == 0) {
                        m->Dispose();
                        // m refers to the slot in the vector, so the new model takes the place of
                        // the disposed one and three stay in play.
                        m = NewModel();
                    }
                    break;
                default:
                    // Flushing in half of the cases leaves some loads open across several steps,
                    // where later choices can overtake them.
                    if (pick(2)) loader->Flush();
                    runtime.Step();
            }
        }
        // Settled, a model is the user of exactly the pieces it holds.
        Settle();
        for (auto& m : models)
            for (int avatar = 1; avatar <= 3; ++avatar) {
                const std::string name = Engine::Strings::Format("Avatar_{0:000}_info", avatar);
                // For avatar 3 this is always false, since its info never loads, so no model may
                // be registered as its user. For 1 and 2 the loader's record must match what the
                // model holds in both directions: a missing user is as wrong as a leftover one.
                const bool held = m->GetAvatarInfo() && m->GetAvatarInfo()->name() == name;
                ASSERT_EQ(loader->HasUser(name, m.get()), held) << name << ", round " << round;
            }
        for (auto& m : models) m->Dispose();
        Settle();
        ASSERT_EQ(loader->ModelUsers(), 0) << "round " << round;
        ASSERT_TRUE(EveryCopyHome(kPools)) << "round " << round;
    }
}

}  // namespace
}  // namespace Kestrune::Character::Tests

/*
 * Drives the character maker screen through its widgets and checks the model, the asset users and
 * the log. The fixture builds the screen, one step runs its start, and the update button scans the
 * project folders and fills the dropdowns. From there a test sets dropdowns, sliders or the output
 * field, lets pending work finish with Settle, and reads the result from the model the screen
 * owns. The body dropdown switches between one combined model and separate parts, and tests that
 * need part rows or output switch it first.
 */
#include "kestrune/characters/authoring/character_maker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "kestrune/characters/authoring/resource_scan.h"
#include "tests/characters/authoring/maker_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

class CharacterMakerTest : public MakerFixture {
protected:
    // A started screen after a scan, its choices applied.
    CharacterMaker* Scanned() {
        // The order matters: the step lets the screen start and build its rows, the click runs the
        // scan that fills them, and Settle lets the loads caused by the preselected options
        // finish.
        CharacterMaker* maker = MakeScreen<CharacterMaker>();
        runtime.Step();
        maker->Button_UpdateResources->onClick.Invoke();
        Settle();
        return maker;
    }
    // Option 0 is the combined body and option 1 the separate parts. The part rows and the output
    // button are hidden until this is set.
    static void SetParts(CharacterMaker& maker) { maker.Dropdown_Body->SetValue(1); }
};

TEST_F(CharacterMakerTest, StartBuildsOneRowPerSettingFromTheTemplateRows) {
    CharacterMaker* maker = MakeScreen<CharacterMaker>();
    runtime.Step();
    ASSERT_EQ(maker->PartRows().size(), 2u);
    // The template row itself serves as row 0, and further rows are added beside it under the same
    // parent. Removing or hiding the template would therefore affect the first part.
    EXPECT_EQ(maker->PartRows()[0].row.Get(), maker->BasePart.Get());
    EXPECT_EQ(maker->PartRows()[1].row->transform()->parent(), maker->BasePart->transform()->parent());
    auto label = [](const Engine::Ref<Engine::Dropdown>& d) {
        return d->transform()->Find("Text")->gameObject()->GetComponent<Engine::Text>()->text();
    };
    EXPECT_EQ(label(maker->PartRows()[0].model), "Body");
    EXPECT_EQ(label(maker->PartRows()[1].model), "Face");
    ASSERT_EQ(maker->AccessoryRows().size(), 1u);
    EXPECT_EQ(label(maker->AccessoryRows()[0].model), "Weapon");
    EXPECT_TRUE(maker->AccessoryRows()[0].parent);
    ASSERT_EQ(maker->ColorRows().size(), 2u);
    EXPECT_EQ(maker->ColorRows()[1].label->text(), "hair");
    for (const auto& slider : maker->ColorRows()[1].sliders) EXPECT_EQ(slider->value(), 1);
    // Value labels are in the order red, green, blue, and show two decimals.
    EXPECT_EQ(maker->ColorRows()[1].values[2]->text(), "B: 1.00");
    ASSERT_NE(maker->Model(), nullptr);
    EXPECT_EQ(maker->Model()->Parent(), parent->transform());
    EXPECT_EQ(*maker->Model()->GetColor(0), PartColor(1, 1, 1, 1));
}

TEST_F(CharacterMakerTest, TheScanFillsTheDropdownsFromTheProjectFolders) {
    CharacterMaker* maker = Scanned();
    const auto& scanned = maker->Scanned();
    EXPECT_EQ(scanned.avatars.size(), 2u);  // the animator of avatar 003 has no avatar
    // Options keep the padded digits of the asset names, whereas the model receives plain numbers:
    // "00007" is read back as key 7 in the body mode test.
    EXPECT_EQ(Options(maker->Dropdown_Avatar.Get()), (Texts{"001", "002"}));
    EXPECT_EQ(Options(maker->Dropdown_Animator.Get()), (Texts{"0", "2"}));
    EXPECT_EQ(Options(maker->Dropdown_Expression.Get()), (Texts{"不使用", "00003", "00004"}));
    // Option 0 means no expression, yet a scan preselects option 1, so a fresh model starts with
    // expression 3.
    EXPECT_EQ(maker->Dropdown_Expression->value(), 1);
    EXPECT_EQ(Options(maker->Dropdown_CombineFbx.Get()), (Texts{"00007"}));
    EXPECT_EQ(Options(maker->Dropdown_CombineMaterial.Get()), (Texts{"001"}));
    const auto& parts = maker->PartRows();
    EXPECT_EQ(Options(parts[0].model.Get()), (Texts{"00010", "00011"}));
    EXPECT_EQ(Options(parts[0].material.Get()), (Texts{"001", "002"}));  // the model's own folder
    EXPECT_EQ(Options(parts[1].model.Get()), (Texts{"00030"}));
    const auto& weapon = maker->AccessoryRows()[0];
    EXPECT_EQ(Options(weapon.model.Get()), (Texts{"不使用", "00020"}));
    // An accessory starts at its "not used" option, and its material list stays empty until a
    // model is picked.
    EXPECT_TRUE(Options(weapon.material.Get()).empty());  // none chosen
    EXPECT_EQ(Options(weapon.parent.Get()), (Texts{"hand", "root", "9"}));

    // Choosing a model refills the dependent list. Model 00011 has one material where 00010 had
    // two, and the second avatar likewise leaves a single animator.
    parts[0].model->SetValue(1);
    EXPECT_EQ(Options(parts[0].material.Get()), (Texts{"001"}));
    weapon.model->SetValue(1);
    EXPECT_EQ(Options(weapon.material.Get()), (Texts{"001"}));
    maker->Dropdown_Avatar->SetValue(1);
    EXPECT_EQ(Options(maker->Dropdown_Animator.Get()), (Texts{"0"}));

    // A pattern that is no expression gives nothing and says so.
    EXPECT_TRUE(Authoring::ScanModels(folder / "Art/Body", "(", "x").empty());
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "is not valid"));
    EXPECT_TRUE(Authoring::FilesUnder(folder / "nowhere").empty());
}

TEST_F(CharacterMakerTest, TheBodyModeShowsItsWidgetsAndTheChoicesReachTheModel) {
    CharacterMaker* maker = Scanned();
    // This reference is kept across the mode switch, so the checks below rely on the screen
    // changing the same model in place and not replacing it.
    const auto& model = *maker->Model();
    const auto& parts = maker->PartRows();
    EXPECT_TRUE(maker->Dropdown_CombineFbx->gameObject()->activeSelf());
    EXPECT_FALSE(parts[0].row->activeSelf());
    EXPECT_FALSE(maker->Button_Output->gameObject()->activeSelf());
    EXPECT_FALSE(maker->InputField_Output->gameObject()->activeSelf());
    EXPECT_EQ(model.AvatarKey(), 1);
    EXPECT_EQ(model.AnimatorKey(), 0);
    EXPECT_EQ(model.ExpressionKey(), 3);
    EXPECT_EQ(model.CombineModel()->ModelKey(), 7);
    EXPECT_EQ(model.CombineModel()->MaterialKey(), 1);
    // In combined mode the part keys are 0 although the part dropdowns already have options; the
    // choices reach the model after the switch.
    EXPECT_EQ(model.PartModels()[0]->ModelKey(), 0);

    SetParts(*maker);
    maker->Dropdown_Expression->SetValue(0);
    maker->AccessoryRows()[0].model->SetValue(1);
    Settle();
    EXPECT_FALSE(maker->Dropdown_CombineFbx->gameObject()->activeSelf());
    EXPECT_TRUE(parts[1].row->activeSelf());
    EXPECT_TRUE(maker->Button_Output->gameObject()->activeSelf());
    // Switching modes clears the other side: the combined key goes from 7 to 0 while the parts
    // take 10 and 30.
    EXPECT_EQ(model.CombineModel()->ModelKey(), 0);
    EXPECT_EQ(model.PartModels()[0]->ModelKey(), 10);
    EXPECT_EQ(model.PartModels()[0]->MaterialKey(), 1);
    EXPECT_EQ(model.PartModels()[1]->ModelKey(), 30);
    EXPECT_EQ(model.ExpressionKey(), 0);
    EXPECT_EQ(model.AccessoryModels()[0]->ModelKey(), 20);
    // No accessory material was chosen here. Picking the model fills the material list and its
    // first entry, 001, applies.
    EXPECT_EQ(model.AccessoryModels()[0]->MaterialKey(), 1);
    // Looks the renderer up again on each call, because it may not exist yet and its parent
    // changes with the dropdown. "none" keeps a failed load a readable mismatch instead of a null
    // access.
    auto hungOn = [&] {
        Engine::Component* weapon = model.AccessoryModels()[0]->Renderer();
        return weapon ? weapon->transform()->parent()->gameObject()->name() : std::string("none");
    };
    EXPECT_EQ(hungOn(), "Hand");  // parent option 0: bone setting 1
    maker->AccessoryRows()[0].parent->SetValue(1);
    Settle();
    EXPECT_EQ(hungOn(), "Bip01");

    // Slider 0 of colour row 1 is red, so the other channels of that colour keep their 1.
    maker->ColorRows()[1].sliders[0]->SetValue(0.25f);
    Settle();
    EXPECT_EQ(*model.GetColor(1), PartColor(0.25f, 1, 1, 1));
    EXPECT_EQ(maker->ColorRows()[1].values[0]->text(), "R: 0.25");
}

TEST_F(CharacterMakerTest, TheBodyMaterialsColoursAreCopiedIntoTheSlidersAndTheModel) {
    // The colour is put on the material before the screen loads it, since the sliders take their
    // values when the material arrives.
    dynamic_cast<Engine::Material*>(loader->assets["BodyMat_00010_002"].Get())
        ->SetColor("_SkinColor", Engine::Color(0.5f, 0.25f, 0.75f, 0.5f));
    CharacterMaker* maker = Scanned();
    SetParts(*maker);
    maker->PartRows()[0].material->SetValue(1);  // material 002 of part 0, the main model
    Settle();
    const auto& skin = maker->ColorRows()[0];
    EXPECT_FLOAT_EQ(skin.sliders[0]->value(), 0.5f);
    EXPECT_FLOAT_EQ(skin.sliders[1]->value(), 0.25f);
    EXPECT_EQ(skin.values[2]->text(), "B: 0.75");
    // Alpha is not copied: the material has 0.5, but the model gets 1, as there are sliders for
    // red, green and blue alone.
    EXPECT_EQ(*maker->Model()->GetColor(0), PartColor(0.5f, 0.25f, 0.75f, 1));
    EXPECT_EQ(maker->ColorRows()[1].sliders[0]->value(), 1);  // no such colour in the material
    EXPECT_TRUE(loader->HasUser("BodyMat_00010_002", maker));
    // Going back to material 001 must release 002, otherwise every change would leave another
    // material in use.
    maker->PartRows()[0].material->SetValue(0);
    Settle();
    EXPECT_FALSE(loader->HasUser("BodyMat_00010_002", maker));  // one material held at a time
    EXPECT_TRUE(loader->HasUser("BodyMat_00010_001", maker));

    // The shared pointer keeps the model alive after the screen is gone, so its disposed state can
    // still be asked. Destroying the screen must both dispose the model and give up the held
    // material.
    std::shared_ptr<CharacterModel> model = maker->Model();
    Engine::DestroyImmediate(maker->gameObject());
    EXPECT_TRUE(model->Disposed());
    EXPECT_FALSE(loader->HasUser("BodyMat_00010_001", maker));
}

TEST_F(CharacterMakerTest, TheSlidersTurnTheCharacterAndOrbitTheMainCamera) {
    CharacterMaker* maker = Scanned();
    // A turn of 90 degrees takes forward from (0, 0, 1) to (1, 0, 0). For the camera, 30 degrees
    // at distance 4 gives a height of 4 * sin 30 = 2 and a depth of -4 * cos 30, about -3.46.
    maker->Slider_Horizontal->SetValue(90);
    maker->Slider_Vertical->SetValue(30);
    maker->Slider_Scale->SetValue(4);
    runtime.Step();
    const Engine::Vector3 turned = parent->transform()->localRotation() * Engine::Vector3::forward;
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.z, 0, 1e-5);
    const Engine::Vector3 eye = camera->transform()->localPosition();
    EXPECT_NEAR(eye.y, 2, 1e-5);
    EXPECT_NEAR(eye.z, -4 * std::cos(30 * Engine::Mathf::Deg2Rad), 1e-5);
    const Engine::Vector3 toTarget =
        (maker->LookAt->position() - camera->transform()->position()).normalized();
    const Engine::Vector3 forward = camera->transform()->forward();
    // Both vectors have length one, so a dot product of 1 means the camera looks straight at the
    // target.
    EXPECT_NEAR(Engine::Vector3::Dot(forward, toTarget), 1, 1e-5);
}

TEST_F(CharacterMakerTest, OutputChecksTheNumberAndTheExistingCombinations) {
    // The file name carries the character number, then the model of part 0 and of part 1. Parts 10
    // and 30 thus already exist as number 15, while number 20 belongs to parts 99 and 30.
    Touch("Art/Combine/out/Combine_00015_00010_00030_mesh.asset");  // this combination: 15
    Touch("Art/Combine/out/Combine_00015.template");
    Touch("Art/Combine/used/Combine_00020.template");  // 20 holds another combination
    Touch("Art/Combine/used/Combine_00020_00099_00030_mesh.asset");
    const struct {
        const char* name;
        int partModel;  // option of part 0: 0 = "00010", 1 = "00011"
        const char* typed;
        const char* field;  // the field afterwards
        const char* message;
        bool combines;
    } cases[] = {
        {"existing combination renumbered", 0, "12", "15", "此角色組合已存在，角色編號自動調整為 15！！",
         true},
        {"existing combination, same number", 0, "15", "15", nullptr, true},
        {"not a number", 1, "abc", "abc", "請輸入正確格式的角色編號 !! 1 ~ 65535", false},
        {"zero", 1, "0", "0", "請輸入正確格式的角色編號 !! 1 ~ 65535", false},
        {"too large", 1, "65536", "65536", "請輸入正確格式的角色編號 !! 1 ~ 65535", false},
        {"used number", 1, "15", "15", "角色編號 15 已被使用，請修改角色編號，或先刪除舊角色資源 !!", false},
        {"free number", 1, "12", "12", nullptr, true},
        {"largest number", 1, "65535", "65535", nullptr, true},
    };
    CharacterMaker* maker = Scanned();
    SetParts(*maker);
    Settle();
    // The cases share one screen, so each sets both the part and the number itself.
    for (const auto& c : cases) {
        maker->PartRows()[0].model->SetValue(c.partModel);
        maker->InputField_Output->SetText(c.typed);
        // Messages accumulate in the log; without clearing, a success from an earlier case could
        // satisfy the checks of a later one.
        log.Clear();
        maker->Button_Output->onClick.Invoke();
        Settle(4);
        EXPECT_EQ(maker->InputField_Output->text(), c.field) << c.name;
        if (c.message) EXPECT_TRUE(log.Contains(c.message)) << c.name;
        // Compares in both directions: a refused number must also leave no message about a
        // finished combination.
        EXPECT_EQ(log.Contains("CharacterMaker: character " + std::string(c.field) + " combined"), c.combines)
            << c.name;
        EXPECT_FALSE(log.Contains("failed")) << c.name;
    }
}

}  // namespace
}  // namespace Kestrune::Character::Tests

/*
 * These tests drive a WbnCharacterMaker whose avatar, combined model and part choices are tied
 * together by two binary tables. SetUp writes the tables, each starting with a 32-bit record
 * count, and adds source files with awkward numbers to those of MakerFixture. Scanned then builds
 * the screen, runs a frame, scans the sources and waits for loading to settle. From there a test
 * changes one dropdown and checks the others, the current avatar value, the log or the model. The
 * template test and the number test need no scan.
 */
#include "kestrune/characters/authoring/wbn_character_maker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/content/template_asset.h"
#include "engine/core/instantiate.h"
#include "kestrune/characters/model_loader/model_tables.h"
#include "tests/characters/appearance/table_bytes.h"
#include "tests/characters/authoring/maker_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

// An appearance record: id, avatar and combined model; the rest zero.
void Appearance(Bytes& b, uint16_t id, uint8_t avatar, uint16_t combined) {
    // Where no type is named, Put takes the width from the parameter: two bytes for id and
    // combined, one for avatar. Changing a parameter type would shift each later field. The 10000
    // here and the 1 after combined are fixed values that are not zero. Without padding one record
    // adds up to 159 bytes, 132 of them from the 33 floats.
    b.Put(id).Put(avatar).Put<uint16_t>(10000).Put<uint16_t>(0).Put<uint16_t>(0).Put<uint8_t>(0);
    b.Put(combined).Put<uint8_t>(1);
    for (int part = 0; part < 3; ++part) b.Put<uint16_t>(0).Put<uint8_t>(0);
    b.Put<uint16_t>(0).Put<uint8_t>(0);
    for (int i = 0; i < 33; ++i) b.Put(0.0f);
    b.Put<uint16_t>(0);
}

class WbnCharacterMakerTest : public MakerFixture {
protected:
    void SetUp() override {
        MakerFixture::SetUp();
        Bytes appearances;
        // The count must equal the number of Appearance calls that follow.
        appearances.Put<int32_t>(3);
        Appearance(appearances, 100, 1, 7);
        Appearance(appearances, 101, 2, 8);
        Appearance(appearances, 102, 2, 7);  // combined 7 stays with avatar 1: the first wins
        Write(ModelTables::kAppearancePath, appearances);
        Bytes combines;
        combines.Put<int32_t>(4);
        // Avatar 1 lists part 0 as 11 before 10, while the tests expect 10 first, so the order of
        // the table does not decide the order of the options. Id 12 of avatar 2 has no source
        // file. The first element spells out the tuple type so that the bare braces after it can
        // take the same type.
        for (auto [avatar, part, id] :
             {std::tuple<uint8_t, uint8_t, uint16_t>{1, 0, 11}, {1, 0, 10}, {1, 1, 30}, {2, 0, 12}})
            combines.Put(avatar).Put(part).Put(id);
        Write(ModelTables::kNpcCombinePath, combines);
        // Each number reaches a different branch. Combined model 8 has an appearance record, 9 has
        // none, and 99999 is above the 16-bit limit of 65535. Avatar 300 fits 16 bits but cannot
        // occur in the tables, where an avatar is one byte, and 70000 does not fit at all.
        for (const char* file : {"Art/Combine/c8/Combine_00008.fbx", "Art/Combine/c9/Combine_00009.fbx",
                                 "Art/Combine/big/Combine_99999.fbx", "Art/Avatars/Avatar_300_fbx.fbx",
                                 "Art/Avatars/Avatar_70000_fbx.fbx"})
            Touch(file);
    }
    void Write(const char* relative, const Bytes& bytes) {
        // Binary mode matters: in text mode some platforms expand a byte of value 10 into two,
        // which would shift the rest of the table.
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data.data()),
                   static_cast<std::streamsize>(bytes.data.size()));
    }
    WbnCharacterMaker* Scanned() {
        auto* maker = MakeScreen<WbnCharacterMaker>();
        // The component starts in this frame, so it has to run before the scan is requested.
        // Settle comes last, because the scan selects options that begin loading.
        runtime.Step();
        maker->UpdateResources();
        Settle();
        return maker;
    }
};

TEST_F(WbnCharacterMakerTest, CombinedModelsAndAvatarsSelectEachOther) {
    WbnCharacterMaker* maker = Scanned();
    ASSERT_EQ(Options(maker->Dropdown_Avatar.Get()), (Texts{"001", "002", "300", "70000"}));
    ASSERT_EQ(Options(maker->Dropdown_CombineFbx.Get()), (Texts{"00007", "00008", "00009", "99999"}));
    // Combined model 7 occurs in records 100 and 102. The first one, naming avatar 1, decides, so
    // the opening selections agree with each other.
    EXPECT_EQ(maker->currentAvatarValue, 1);
    EXPECT_EQ(maker->Dropdown_CombineFbx->value(), 0);  // 7 belongs to avatar 1

    // Record 101 links combined model 8 to avatar 2, and the avatar dropdown follows without being
    // touched.
    maker->Dropdown_CombineFbx->SetValue(1);  // 8: avatar 2
    EXPECT_EQ(maker->Dropdown_Avatar->selectedText(), "002");
    EXPECT_EQ(maker->currentAvatarValue, 2);
    maker->Dropdown_Avatar->SetValue(0);  // avatar 1: its first combined model
    EXPECT_EQ(maker->Dropdown_CombineFbx->selectedText(), "00007");
    // The dropdowns react at once, but the model loads over several frames, so its keys are read
    // only after settling.
    Settle();
    EXPECT_EQ(maker->Model()->AvatarKey(), 1);
    EXPECT_EQ(maker->Model()->CombineModel()->ModelKey(), 7);

    const struct {
        const char* name;
        Engine::Dropdown* dropdown;
        int option;
        const char* warning;
    } cases[] = {
        {"combined model without appearance", maker->Dropdown_CombineFbx.Get(), 2,
         "編號 00009 未被定義在 NpcAppearanceData 表中, 無法自動更新 Avatar 下拉選單"},
        {"combined model out of range", maker->Dropdown_CombineFbx.Get(), 3,
         "編號 99999 不是合法的 ushort, 無法自動更新 Avatar 下拉選單"},
        {"avatar without combined models", maker->Dropdown_Avatar.Get(), 2,
         "專案中沒有屬於 300 體型的資源, 或該體型未被定義在 NpcAppearanceData 表中, 無法自動更新 Body "
         "下拉選單"},
        {"avatar out of range", maker->Dropdown_Avatar.Get(), 3,
         "Avatar 下拉選單的選項 70000不是合法的 ushort, 無法更新 Avatar"},
    };
    // The cases share one screen and depend on their order: avatar 300 is accepted with a warning,
    // then 70000 is refused, which leaves 300 for the check below. The log is cleared each time so
    // that an earlier warning cannot satisfy a later case.
    for (const auto& c : cases) {
        log.Clear();
        c.dropdown->SetValue(c.option);
        EXPECT_TRUE(log.Contains(Engine::LogType::Warning, c.warning)) << c.name;
    }
    EXPECT_EQ(maker->currentAvatarValue, 300);  // the last valid avatar option
}

TEST_F(WbnCharacterMakerTest, PartsOfferTheAvatarsPartialModelsFromTheCombinationTable) {
    WbnCharacterMaker* maker = Scanned();
    // Rows follow the order of _partSettings, so index 0 is Body and index 1 is Face.
    const auto& parts = maker->PartRows();
    EXPECT_EQ(Options(parts[0].model.Get()), (Texts{"00010", "00011"}));
    EXPECT_EQ(Options(parts[1].model.Get()), (Texts{"00030"}));
    maker->Dropdown_Body->SetValue(1);
    maker->Dropdown_Avatar->SetValue(1);  // avatar 2
    // The table gives avatar 2 a single entry, part 0 with id 12. The body row therefore offers
    // one model and the face row none.
    EXPECT_EQ(Options(parts[0].model.Get()), (Texts{"00012"}));
    EXPECT_TRUE(Options(parts[1].model.Get()).empty());
    EXPECT_TRUE(Options(parts[0].material.Get()).empty());  // no such source model
    maker->Dropdown_Avatar->SetValue(0);
    EXPECT_EQ(Options(parts[0].model.Get()), (Texts{"00010", "00011"}));
    EXPECT_EQ(Options(parts[0].material.Get()), (Texts{"001", "002"}));
    Settle();
    // Going back to avatar 1 selects the first body option, 10. In parts mode the combined model
    // stays empty, which shows as key 0.
    EXPECT_EQ(maker->Model()->PartModels()[0]->ModelKey(), 10);
    EXPECT_EQ(maker->Model()->CombineModel()->ModelKey(), 0);
}

TEST_F(WbnCharacterMakerTest, ADevelopmentTemplateBindsTheScreensReferences) {
    const auto content = folder / "content";
    std::filesystem::create_directories(content);
    // The references use ids of three kinds: 3 is a component, 4 an object and 5 the transform of
    // that same object. BasePart and CharacterRoot thus both lead to "Part", one as an object and
    // one as a transform.
    std::ofstream(content / "Maker.template") << R"({"kind": "template", "objects": [
        {"id": 1, "name": "Maker", "components": [{"type": "Kestrune.Character.WbnCharacterMaker",
            "fields": {"Dropdown_Avatar": {"ref": 3}, "BasePart": {"ref": 4}, "CharacterRoot": {"ref": 5},
                       "currentAvatarValue": 2}}]},
        {"id": 2, "name": "Avatar", "parent": 1, "components": [{"id": 3, "type": "Engine.Dropdown"}]},
        {"id": 4, "name": "Part", "parent": 1, "transform": {"id": 5}}]})";
    Engine::AssetCatalog project(runtime.scenes(), runtime.executor(), pool, loaders);
    project.AddFolder(content);
    Engine::AssetHandle op = project.LoadAssetAsync("Maker.template");
    // The load advances only while frames run. The time limit turns a load that hangs into a
    // failed status check instead of an endless loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!op->IsDone() && std::chrono::steady_clock::now() < until) runtime.Step();
    ASSERT_EQ(op->Status(), Engine::AsyncStatus::Succeeded) << op->Error();
    Engine::GameObject* copy = Engine::Instantiate(*op->ResultAs<Engine::TemplateAsset>()->root());
    auto* maker = copy->GetComponent<WbnCharacterMaker>();
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->currentAvatarValue, 2);
    // The expected values are looked up in the copy, so a reference still pointing at the
    // template's own objects would fail here.
    EXPECT_EQ(maker->Dropdown_Avatar.Get(),
              copy->transform()->Find("Avatar")->gameObject()->GetComponent<Engine::Dropdown>());
    EXPECT_EQ(maker->BasePart.Get(), copy->transform()->Find("Part")->gameObject());
    EXPECT_EQ(maker->CharacterRoot.Get(), copy->transform()->Find("Part"));
}

// Leading zeros, outer spaces and a plus sign are accepted, as the padded option texts need. Empty
// text, a minus sign, trailing letters and a value one above the limit give nullopt, not a wrapped
// or partial number.
TEST(WbnNumbers, OptionsParseAsUnsignedNumbersInRange) {
    EXPECT_EQ(WbnCharacterMaker::ParseUShort("00007"), 7);
    EXPECT_EQ(WbnCharacterMaker::ParseUShort(" +65535 "), 65535);
    EXPECT_EQ(WbnCharacterMaker::ParseUShort("65536"), std::nullopt);
    EXPECT_EQ(WbnCharacterMaker::ParseUShort("-1"), std::nullopt);
    EXPECT_EQ(WbnCharacterMaker::ParseUShort("1a"), std::nullopt);
    EXPECT_EQ(WbnCharacterMaker::ParseUShort(""), std::nullopt);
    EXPECT_EQ(WbnCharacterMaker::ParseByte("255"), 255);
    EXPECT_EQ(WbnCharacterMaker::ParseByte("256"), std::nullopt);
}

}  // namespace
}  // namespace Kestrune::Character::Tests

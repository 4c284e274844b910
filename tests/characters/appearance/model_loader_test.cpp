/*
 * Tests how model objects are built from binary data tables, from Lua scripts or from an asset
 * name. Helper functions assemble table records byte by byte, the fixture writes them under its
 * folder and points the loader's static project root there, and clearing isPlaying selects the
 * tables instead of the scripts. A load call hands back its game object at once while the parts
 * may still be pending, so tests that hold back the answers check completion before and after
 * Settle. Malformed tables go straight to the readers as bytes, without files.
 */
#include "kestrune/characters/model_loader/model_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/render/camera.h"
#include "kestrune/characters/model_controller/model_controller.h"
#include "kestrune/core/lua/kes_lua.h"
#include "tests/characters/appearance/model_fixture.h"
#include "tests/characters/appearance/table_bytes.h"
#include "tests/core/lua/fixture_content.h"

namespace Kestrune::Character::Tests {
namespace {

// Produces a record of 159 bytes: 25 before the colours, 132 for eleven colours of three floats,
// and two at the end. Put takes its width from the argument type, so literals name theirs; a bare
// 180 would go in as a four-byte int and shift everything behind it.
Bytes Appearance(uint16_t id, uint8_t avatar, uint16_t combined, uint8_t flag, float red) {
    Bytes b;
    b.Put(id).Put(avatar).Put<uint16_t>(15000).Put<uint16_t>(180).Put<uint16_t>(50).Put<uint8_t>(3);
    b.Put(combined).Put<uint8_t>(1);
    for (uint16_t part : {10, 30, 0}) b.Put(part).Put<uint8_t>(1);
    b.Put<uint16_t>(3).Put(flag);
    // Red lands in the first component of colour 0 and the other 32 floats stay zero, so a value
    // read back through GetColor(0) can be traced to this record.
    for (int i = 0; i < 11; ++i) b.Put(i == 0 ? red : 0.0f).Put(0.0f).Put(0.0f);
    b.Put<uint16_t>(77);
    return b;
}

Bytes Npc(uint16_t id, const std::u16string& name, uint16_t appearance, uint16_t weaponKind) {
    Bytes b;
    // The stored length counts bytes, not characters: "Hero" gives 8, followed by four 16-bit
    // units.
    b.Put(id).Put<uint16_t>(static_cast<uint16_t>(name.size() * 2));
    for (char16_t c : name) b.Put<uint16_t>(c);
    b.Zeros(4).Put(appearance).Zeros(1).Put(weaponKind);
    b.Put<uint16_t>(20).Put<uint8_t>(1).Put<uint16_t>(0).Put<uint8_t>(0);
    b.Zeros(5 + 15 + 6 + 4 + 4);
    return b;
}

// The count is written as given and not derived from the records, so a test can make the two
// disagree, as Table(1000, {}) does with four bytes in total.
std::vector<uint8_t> Table(int32_t count, std::initializer_list<Bytes> records) {
    Bytes b;
    b.Put(count);
    for (const Bytes& r : records) b.data.insert(b.data.end(), r.data.begin(), r.data.end());
    return b.data;
}

class ModelLoaderTest : public ModelFixture {
protected:
    void WriteTable(const char* relative, const std::vector<uint8_t>& bytes) {
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The records refer to each other by id. NPC 1 uses appearance 101 (combined model 7, colours
    // off), NPC 3 uses appearance 100 (separate parts, colours on), and NPC 4 names 999, which is
    // absent on purpose to provoke an error. Changing an id here changes what the tests below
    // expect.
    void WriteTables() {
        WriteTable(ModelTables::kAppearancePath,
                   Table(2, {Appearance(100, 1, 0, 1, 0.25f), Appearance(101, 2, 7, 0, 0)}));
        WriteTable(ModelTables::kNpcPath,
                   Table(3, {Npc(1, u"Hero", 101, 2), Npc(3, u"Guard", 100, 1200), Npc(4, u"Lost", 999, 0)}));
        WriteTable(ModelTables::kMachinePath,
                   Table(1, {Bytes().Put<uint16_t>(5).Put<uint32_t>(9).Put<uint16_t>(2)}));
        WriteTable(ModelTables::kWeaponPointPath,
                   Table(2, {Bytes().Put<uint8_t>(0).Put<uint16_t>(1).Put<uint8_t>(0),
                             Bytes().Put<uint8_t>(0).Put<uint16_t>(14).Put<uint8_t>(4)}));
        ModelLoader::ProjectRoot() = folder;
        runtime.application().isPlaying = false;  // the editor: no scripts, the tables
    }
    void TearDown() override {
        // The project root is static and outlives the test, so it has to be put back before
        // another test runs.
        ModelLoader::ProjectRoot() = ".";
        ModelFixture::TearDown();
    }
};

TEST_F(ModelLoaderTest, EditorModeBuildsNpcsFromTheTables) {
    WriteTables();
    // Holds the asset answers back until Settle, which makes the unfinished state observable.
    loader->answerAtOnce = false;
    ModelLoader loaderHook;
    Engine::GameObject* guard = loaderHook.LoadNpc(3);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->name(), "Model");
    auto* controller = guard->GetComponent<ModelController>();
    ASSERT_NE(controller, nullptr);
    const auto& model = controller->model();
    EXPECT_EQ(model->AvatarKey(), 1);
    // The animator key is the weapon kind of the NPC record, not a field of the appearance.
    EXPECT_EQ(model->AnimatorKey(), 1200);
    EXPECT_EQ(model->PartModels()[0]->ModelKey(), 10);
    EXPECT_EQ(model->ExpressionKey(), 3);
    EXPECT_EQ(model->GetColor(0)->r, 0.25f);  // flag bit 0: the colours are used
    // The record stores the scale in ten-thousandths: 15000 becomes 1.5.
    EXPECT_NEAR(guard->transform()->localScale().x, 1.5f, 1e-6);
    // Loading NPC 3 already reports NPC 4, because the first load reads the whole NPC table and
    // resolves its appearances.
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Npc No:4 Appearence ID:999 is null"));
    EXPECT_FALSE(loaderHook.CheckLoadCompelete(guard));  // the update started the loads; answers pending
    Settle();
    EXPECT_TRUE(loaderHook.CheckLoadCompelete(guard));

    Engine::GameObject* player = loaderHook.GetPlayer();
    ASSERT_NE(player, nullptr);
    const auto& hero = player->GetComponent<ModelController>()->model();
    // Combined model 7 belongs to appearance 101, the one NPC 1 uses. Its flag is 0, so GetColor
    // gives no value even though the colour floats are in the record. The scale stays one although
    // that record also holds 15000.
    EXPECT_EQ(hero->CombineModel()->ModelKey(), 7);
    EXPECT_FALSE(hero->GetColor(0).has_value());
    EXPECT_EQ(player->transform()->localScale(), Engine::Vector3::one);
    EXPECT_EQ(loaderHook.LoadNpc(42), nullptr);
    // The second argument selects the kind of model. Id 5 yields nothing for kind 2, while kind 3
    // gives an object named after the id.
    EXPECT_EQ(loaderHook.LoadModel(5, 2), nullptr);
    EXPECT_EQ(loaderHook.LoadModel(5, 3)->name(), "Model_5");
}

TEST_F(ModelLoaderTest, WeaponKindsChooseTheirAttachPoint) {
    WriteTables();
    ModelLoader hook;
    hook.LoadNpc(1);  // reads the tables
    struct Case {
        uint8_t avatar;
        uint16_t kind;
        uint8_t point;
    };
    // Small kinds are looked up directly: 14 finds its row and gives 4. Kind 5000 gives 4 as well,
    // and avatar 9, which has no rows, gets the same answer as avatar 0. Kinds such as 499 and
    // 6500 end at point 0.
    for (const Case& c : {Case{0, 1000, 0}, Case{0, 1100, 0}, Case{0, 5000, 4}, Case{9, 5499, 4},
                          Case{0, 499, 0}, Case{0, 6500, 0}, Case{0, 14, 4}, Case{0, 1, 0}}) {
        EXPECT_EQ(hook.GetWeaponPoint(c.avatar, c.kind), c.point) << c.kind;
    }
    // The written table has no row 9, so the point 6 expected for kind 5500 can come from this
    // entry alone. With the data cleared, the lookup falls back to 0.
    hook.weaponPointDatas[0][9].point = 6;
    EXPECT_EQ(hook.GetWeaponPoint(0, 5500), 6);
    hook.weaponPointDatas.clear();
    EXPECT_EQ(hook.GetWeaponPoint(0, 5000), 0);
}

TEST_F(ModelLoaderTest, HostileTablesEndTheReadWithAnError) {
    struct Case {
        const char* what;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"count past the end", [] { ModelTables::ReadMachines(Table(1000, {})); }},
        {"truncated record", [] { ModelTables::ReadAppearances(Table(1, {Bytes().Zeros(100)})); }},
        {"name past the end",
         [] {
             // The name claims 60000 bytes while 60 follow, so the reader must compare the length
             // with what is left before it copies.
             ModelTables::ReadNpcs(Table(1, {Bytes().Put<uint16_t>(1).Put<uint16_t>(60000).Zeros(60)}), {});
         }},
        {"repeated machine",
         [] {
             auto m = Bytes().Put<uint16_t>(5).Put<uint32_t>(9).Put<uint16_t>(2);
             ModelTables::ReadMachines(Table(2, {m, m}));
         }},
        {"repeated weapon point",
         [] {
             auto w = Bytes().Put<uint8_t>(1).Put<uint16_t>(2).Put<uint8_t>(3);
             ModelTables::ReadWeaponPoints(Table(2, {w, w}));
         }},
        {"combine count above 65535",
         [] {
             Bytes many;
             // Four bytes per record are really present for the 70000 records, so the error comes
             // from the count itself and not from running out of data.
             many.Zeros(4 * 70000);
             ModelTables::ReadNpcCombines(Table(70000, {many}));
         }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.read(), ModelTableError) << c.what;
    // A negative count is read as an empty table and does not throw.
    EXPECT_TRUE(ModelTables::ReadMachines(Table(-3, {})).empty());

    const auto combine =
        ModelTables::ReadNpcCombines(Table(3, {Bytes().Put<uint8_t>(1).Put<uint8_t>(2).Put<uint16_t>(30),
                                               Bytes().Put<uint8_t>(1).Put<uint8_t>(2).Put<uint16_t>(10),
                                               Bytes().Put<uint8_t>(1).Put<uint8_t>(2).Put<uint16_t>(30)}));
    // Unlike machines and weapon points, a repeated combine entry is dropped with a warning. The
    // models 30, 10, 30 come out sorted and unique as 10, 30.
    EXPECT_EQ(combine.at(1).at(2), (std::vector<uint16_t>{10, 30}));
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Warning, "NpcCombine 表資料重複: avatar=1, part=2, partialModelId=30"));

    // A missing table ends the editor initialisation: no NPC.
    ModelLoader::ProjectRoot() = folder / "nowhere";
    runtime.application().isPlaying = false;
    ModelLoader hook;
    EXPECT_EQ(hook.LoadNpc(1), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "ModelLoader: cannot open"));
}

TEST_F(ModelLoaderTest, PlayModeHandsTheBuildingToTheScripts) {
    runtime.application().isPlaying = true;
    Testing::ScopedFixture content;
    auto* camera = Engine::GameObject::Create("Main Camera", scene);
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    KesLua* host = KesLua::Initialize();
    ASSERT_NE(host, nullptr);
    // The script must be defined before the first load. It appends its arguments to a global
    // string before it can fail, so the string shows what the loader passed.
    host->vm()->DoString(R"(
        Role = {}
        function Role.CreateNpcModel(id, object, flag)
            calls = (calls or "") .. id .. ":" .. object.name .. ":" .. tostring(flag)
            if id == 13 then error("no such npc") end
            local model = Kestrune.Character.KesCharacter.GetCharacterModel(object.transform, nil)
            model:SetAvatar(1, 0)
            object:AddComponent("Kestrune.Character.ModelController").model = model
        end
    )");
    loader->answerAtOnce = false;
    ModelLoader hook;
    Engine::GameObject* npc = hook.LoadNpc(7);
    ASSERT_NE(npc, nullptr);
    // Checked before NPC 13 is loaded, since that call appends to the same string.
    EXPECT_EQ(host->vm()->DoString("return calls")[0].ToString(), "7:Model:true");
    EXPECT_FALSE(hook.CheckLoadCompelete(npc));
    Settle();
    EXPECT_TRUE(hook.CheckLoadCompelete(npc));
    EXPECT_NE(hook.LoadNpc(13), nullptr);  // the script's error is logged; the object stays empty
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "no such npc"));
    // The player function is missing: no call through an empty reference.
    Engine::GameObject* player = hook.GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(hook.CheckLoadCompelete(player));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "\"Role.CreatePlayerModel\" is missing"));
    Engine::GameObject* machine = hook.LoadModel(5, 3);
    EXPECT_EQ(machine->name(), "Model_5");
    // No tables are written in this test, so the machine object comes back named but without
    // children.
    EXPECT_EQ(machine->transform()->childCount(), 0);
    EXPECT_FALSE(hook.CheckLoadCompelete(nullptr));
}

TEST_F(ModelLoaderTest, AModelByAssetNameLeavesItsAssetWithTheObject) {
    ModelLoader hook;
    Engine::GameObject* object = hook.LoadModel("Weapon_00020", 0);
    ASSERT_EQ(object->transform()->childCount(), 1);
    EXPECT_EQ(object->transform()->GetChild(0)->gameObject()->GetComponent<Engine::MeshRenderer>() != nullptr,
              true);
    EXPECT_EQ(loader->UsersOf("Weapon_00020"), 1);
    // Immediate destruction lets the next line see the released asset; the user count must drop
    // from 1 to 0 with the object.
    Engine::DestroyImmediate(object);
    EXPECT_EQ(loader->UsersOf("Weapon_00020"), 0);
}

}  // namespace
}  // namespace Kestrune::Character::Tests

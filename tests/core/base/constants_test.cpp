/*
 * Pins the constants and small helpers of the core base: shader keywords, build settings, popup
 * lookups, the shared property block and the assets that are filled from JSON. Popup tests start
 * from a fresh list of three entries, and each log capture is opened just before the calls it
 * counts. The type registry and the property block are shared by the whole program, so what one
 * test registers is still there for the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/log/log_capture.h"
#include "kestrune/core/base/find_reference_setting.h"
#include "kestrune/core/base/game_setting.h"
#include "kestrune/core/base/kes_const.h"
#include "kestrune/core/base/kes_setting.h"
#include "kestrune/core/base/package_info.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/core/base/string_popup_utillity.h"
#include "kestrune/core/base/util_function.h"

namespace Kestrune::Tests {
namespace {

using SK = KesConst::ShaderKeyword;

TEST(KesConstTest, ShaderKeywordNamesAndIds) {
    struct Row {
        std::string_view name;
        std::string_view value;
        int id;
    };
    // Each row holds the constant, the text it must equal and the id kept beside it.
    const Row rows[] = {
        {SK::healthBarName, "_HPSlider", SK::HealthBarID},
        {SK::titleImageName, "_Title", SK::TitleImageID},
        {SK::imageIconName, "_ImageIcon", SK::ImageIconID},
        {SK::titleEnableName, "_TitleEnabled", SK::TitleEnableID},
        {SK::healthBarEnableName, "_HPEnabled", SK::HealthBarEnableID},
        {SK::imageIconEnableName, "_ImageIconEnabled", SK::ImageIconEnableID},
        {SK::titleSTName, "_Title_ST", SK::TitleSTNameID},
        {SK::leftColorName, "_HPLeftColor", SK::LeftColorID},
        {SK::rightColorName, "_HPRightColor", SK::RightColorID},
    };
    std::set<int> ids;
    for (const Row& row : rows) {
        EXPECT_EQ(row.name, row.value);
        // The id is compared with the one for the expected text, so an id made from another
        // keyword's name fails even when the name constant itself is right.
        EXPECT_EQ(row.id, Engine::ShaderProperty::PropertyToID(row.value)) << row.value;
        ids.insert(row.id);
    }
    // A set drops duplicates, so two keywords sharing one id would leave 8 here.
    EXPECT_EQ(ids.size(), 9u);
}

TEST(KesSettingTest, ValuesTheClientRelyOn) {
    EXPECT_EQ(static_cast<int>(KesSetting::CONFIG), 2);
    EXPECT_EQ(static_cast<int>(KesSetting::AREA), 2);
    EXPECT_EQ(KesSetting::PACKAGE_FILE_SIZE, 10 * 1024 * 1024);
    EXPECT_EQ(KesSetting::PACKAGE_HEADER_SIZE, 10140);
    EXPECT_EQ(KesSetting::MAX_TEXTURE_PIXEL, 5242880);
    EXPECT_EQ(KesSetting::BUNDLE_VERSION_CODE, 1);
    EXPECT_FALSE(KesSetting::LUA_SCRIPT_ENCRYPT);
    // The pairs are string views, so the loop below compares text and not addresses. In the
    // pattern row the doubled backslash is one character, giving @\d+@, which matches a text such
    // as @12@.
    const std::pair<std::string_view, std::string_view> texts[] = {
        {KesSetting::AREA_NAME, "TW"},
        {KesSetting::PROJECT_NAME, "WBN"},
        {KesSetting::PLATFORM_NAME, "ANDROID"},
        {KesSetting::TEXT_REPLACE_PATTERN, "@\\d+@"},
        {KesSetting::RESOURCES_VERSION_FILENAME, "ResourceVersion_ANDROID.dat"},
        {KesSetting::BUNDLE_FTP_PATH, "PRODUCT_1.0//ANDROID/"},
        {KesSetting::PACKAGE_FILE_EXT, ".zfp"},
        {KesSetting::PACKAGE_BUILD_CONTENT_PATH, "BuildResources/ANDROID/PackageInfo"},
        {KesSetting::LUA_BUILD_PATH, "BuildResources/LuaScripts/LuaScripts/"},
        {KesSetting::RESOURCES_REMOTE_URL, "http:///WBN/TW/"},
        {KesSetting::SLASH_MARK, "\\"},
        {KesSetting::KEY_STORE_PASS, ""},
        {KesSetting::KEY_ALIAS_PASS, ""},
        {KesSetting::FTP_PASSWORD, ""},
    };
    for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);
    EXPECT_TRUE(KesSetting::FTP_URL.ends_with("//TW//"));
}

class StringPopupTest : public ::testing::Test {
protected:
    // Parameters() gives access to the list itself, so this assignment replaces the entry
    // "Default" that a new popup starts with.
    void SetUp() override { popup.Parameters() = {"A", "B", "C"}; }
    StringPopup popup;
};

TEST_F(StringPopupTest, DefaultParameters) { EXPECT_EQ(StringPopup().Parameters(), std::vector<std::string>{"Default"}); }

TEST_F(StringPopupTest, IndexFindsTheFirstOrLogs) {
    Engine::LogCapture log;
    // Positions count from 0, so "B" is 1. A hit must not log; a miss returns -1 and logs one
    // entry.
    EXPECT_EQ(StringPopupUtillity::Index(popup, "B"), 1);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(StringPopupUtillity::Index(popup, "Z"), -1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "[StringPopupUtillity] Index Not Found Z");
}

TEST_F(StringPopupTest, ElementNameOutsideTheRangeLogsAndIsNone) {
    // With three entries, 3 is the first index past the end. The third value is the smallest int,
    // written as a subtraction because 2147483648 does not fit an int.
    for (int index : {3, -1, -2147483647 - 1, 99}) {
        // A new capture for each index keeps the count at one and makes entry 0 the message for
        // this index.
        Engine::LogCapture log;
        EXPECT_EQ(StringPopupUtillity::ElementName(popup, index), std::nullopt) << index;
        ASSERT_EQ(log.Count(Engine::LogType::Error), 1u);
        EXPECT_EQ(log.Entries()[0].message, "[StringPopupUtillity] Index Not Found " + std::to_string(index));
    }
    EXPECT_EQ(StringPopupUtillity::ElementName(popup, 0), "A");
    EXPECT_EQ(StringPopupUtillity::ElementName(popup, 2), "C");
}

// Only A and C get a registered name below, so the enum form of HasItem can be tried with and
// without one.
enum class Letter { A, B, C, D };

TEST_F(StringPopupTest, HasItemUsesTheMaskBits) {
    struct Case {
        int mask;
        const char* element;
        bool expected;
    };
    // Bit n stands for the entry at position n: 0b101 has bits 0 and 2, so A and C are in and B is
    // not. A mask of -1 has each bit set. "Z" is not in the list, so no mask can include it.
    for (const Case& c : {Case{0b101, "A", true}, Case{0b101, "C", true}, Case{0b101, "B", false},
                          Case{0, "A", false}, Case{-1, "B", true}, Case{0b111, "Z", false}}) {
        EXPECT_EQ(StringPopupUtillity::HasItem(popup, c.mask, c.element), c.expected) << c.mask << " " << c.element;
    }
    // Position 32 uses bit 0 again.
    StringPopup wide;
    // The 33 entries put "last" at position 32, and 32 modulo 32 is 0, so mask 1 includes it and
    // mask 2 does not. Shifting a 32-bit int by 32 is undefined in C++, so HasItem must reduce the
    // position before it shifts.
    wide.Parameters().assign(33, "x");
    wide.Parameters()[32] = "last";
    EXPECT_TRUE(StringPopupUtillity::HasItem(wide, 1, "last"));
    EXPECT_FALSE(StringPopupUtillity::HasItem(wide, 2, "last"));

    Engine::TypeRegistry::Instance().RegisterEnum<Letter>("Tests.Base.Letter").Value("A", Letter::A).Value("C", Letter::C);
    // The enum value is looked up by its registered name: C becomes "C", position 2, and that bit
    // is set in 0b101.
    EXPECT_TRUE(StringPopupUtillity::HasItem(popup, 0b101, Letter::C));
    EXPECT_FALSE(StringPopupUtillity::HasItem(popup, 0b101, Letter::D));  // no name
}

TEST(PropertyBlockTest, SharedBlockIsTheSameAndEmptyEachTime) {
    Engine::MaterialPropertyBlock& first = UtilFunction::Render::GetPropertyBlock();
    first.SetFloat(SK::HealthBarID, 0.5f);
    first.SetColor(SK::LeftColorID, Engine::Color(1, 0, 0));
    EXPECT_EQ(first.GetFloat(SK::HealthBarID), 0.5f);
    // A float stored under an id is not readable as a vector; the answer is empty, not a converted
    // value.
    EXPECT_EQ(first.GetVector(SK::HealthBarID), std::nullopt);
    // This call also empties what `first` refers to, since both are the same block. Code that
    // fills the block has to use it before anyone asks for it again.
    Engine::MaterialPropertyBlock& second = UtilFunction::Render::GetPropertyBlock();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(second.isEmpty());
}

TEST(BuildAssetsTest, PackageNamesAndGameSettingRecord) {
    PackageInfo packages;
    packages.PackageInfos() = {{"p1", "1", "Alpha"}, {"p2", "2", "Beta"}};
    // Names takes the third value of each record and keeps the order of the list.
    EXPECT_EQ(packages.Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(PackageInfo().Names().empty());

    GameSettingInfo info;
    info.Country = "TW";
    info.Config = Config::QA;
    info.BuildTargetGroup = BuildTargetGroup::Android;
    info.GameServerIp = "10.0.0.1:7000";
    auto asset = GameSetting::CreateInstance(info);
    EXPECT_EQ(asset->Info().GameServerIp, "10.0.0.1:7000");
    EXPECT_EQ(asset->Info().Config, Config::QA);
    info.Country = "HK";
    // Init can be called again on an asset that is already filled, and the later record wins: the
    // country goes from TW to HK.
    asset->Init(info);
    EXPECT_EQ(asset->Info().Country, "HK");
}

TEST(BuildAssetsTest, GameSettingFieldsAreRegistered) {
    auto& registry = Engine::TypeRegistry::Instance();
    RegisterCoreBaseTypes(registry);
    RegisterCoreBaseTypes(registry);  // idempotent
    const Engine::TypeInfo* type = registry.Find("Kestrune.GameSetting");
    ASSERT_NE(type, nullptr);
    GameSetting asset;
    Engine::ReadContext ctx;
    // The JSON names three fields of the record and leaves out others such as Config; a missing
    // field is not an error.
    type->ReadFields(nlohmann::json::parse(R"({"_info": {"Country": "TW", "UseCDN": true, "GameServerIp": "h:1"}})"),
                     &asset, ctx);
    EXPECT_EQ(asset.Info().Country, "TW");
    EXPECT_TRUE(asset.Info().UseCDN);
    EXPECT_EQ(asset.Info().GameServerIp, "h:1");
}

TEST(BuildAssetsTest, FindReferenceSettingReadsItsCategories) {
    auto& registry = Engine::TypeRegistry::Instance();
    RegisterCoreBaseTypes(registry);
    const Engine::TypeInfo* type = registry.Find("Kestrune.FindReferenceSetting");
    ASSERT_NE(type, nullptr);
    FindReferenceSetting asset;
    Engine::ReadContext ctx;
    type->ReadFields(nlohmann::json::parse(R"({"categoryDatasList": [
        {"name": "Textures", "fileExtensions": [".png", ".tga"], "pathName": ["Assets/Art"], "selectObject": "Hero"},
        {"name": "Empty"}]})"),
                     &asset, ctx);
    ASSERT_EQ(asset.categoryDatasList.size(), 2u);
    const CategoryData& first = asset.categoryDatasList[0];
    EXPECT_EQ(first.name, "Textures");
    EXPECT_EQ(first.fileExtensions, (std::vector<std::string>{".png", ".tga"}));
    EXPECT_EQ(first.pathName, (std::vector<std::string>{"Assets/Art"}));
    EXPECT_EQ(first.selectObject, "Hero");
    // The second entry gives only a name, so its lists stay empty.
    EXPECT_TRUE(asset.categoryDatasList[1].fileExtensions.empty());
    // A misspelt key is refused, although a missing one is accepted, so a typing error in an asset
    // does not pass unnoticed.
    EXPECT_THROW(type->ReadFields(nlohmann::json::parse(R"({"categoryDatasList": [{"nmae": "x"}]})"), &asset, ctx),
                 Engine::FieldError);
}

}  // namespace
}  // namespace Kestrune::Tests

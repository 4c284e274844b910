/*
 * Checks that the static functions offered to scripts reach the patch screen: they look up its
 * texts, open its dialogs and set its connect-failure callback. The fixture supplies the screen,
 * and its dialog state and button presses show the effect.
 */
#include <gtest/gtest.h>

#include "kestrune/integration/luahelper/lua_helper.h"
#include "tests/integration/startup/patch_screen_fixture.h"

namespace Kestrune::Tests {
namespace {

using Resource::VersionStatus;

TEST_F(PatchScreenTest, LuaHelperReadsPatchTextsByKey) {
    EXPECT_EQ(LuaHelper::GetUIPatchText("UIManagerDefaultMessages"), "Welcome");
    // An unknown key gives an empty string, not an error.
    EXPECT_EQ(LuaHelper::GetUIPatchText("NoSuchKey"), "");
}

TEST_F(PatchScreenTest, LuaHelperOpensThePatchScreensDialogs) {
    std::vector<int> results;
    LuaHelper::ShowPatchUICheck("Title", "Text", [&](int r) { results.push_back(r); }, true);
    EXPECT_EQ(Seen().title, "Title");
    EXPECT_TRUE(Seen().cancel);
    Confirm();
    // A script receives 1 for confirm.
    EXPECT_EQ(results, std::vector<int>{1});

    LuaHelper::ShowInitializationError();
    EXPECT_EQ(Seen().title, "Init error");
    EXPECT_EQ(Seen().content, "Scripts failed");

    LuaHelper::ShowAppVersionNotExist();
    EXPECT_EQ(Seen().title, "Update the app");
}

TEST_F(PatchScreenTest, LuaHelperSetsTheConnectFailureCallback) {
    std::vector<std::pair<bool, VersionStatus>> calls;
    LuaHelper::SetCheckVersionOnConnectFail([&](bool confirmed, VersionStatus s) { calls.emplace_back(confirmed, s); });
    ASSERT_TRUE(LuaHelper::CheckVersionOnConnectFail());
    // Only after start-up does a version error go to the callback; before it, confirming the
    // dialog quits.
    app->initialized = true;
    screen->OnVersionCheck("", "1", VersionStatus::CDNListError);
    Confirm();
    // The callback runs twice: with false as soon as the dialog is shown, and with true once the
    // player confirms it.
    EXPECT_EQ(calls, (std::vector<std::pair<bool, VersionStatus>>{{false, VersionStatus::CDNListError},
                                                                  {true, VersionStatus::CDNListError}}));
}

TEST(LuaHelperContent, NoResourceSettingsMeansNothingToDecipher) { EXPECT_FALSE(LuaHelper::NeedDecryptBinaryData()); }

}  // namespace
}  // namespace Kestrune::Tests

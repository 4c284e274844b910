/*
 * Follows a script name through the loader: search roots turn it into a path and a folder, and
 * reading turns that file into bytes, deciphered where its folder calls for it. The fixture
 * supplies the script tree, and SetUp registers the base root before the resource root, an order
 * that decides which file wins. Tests that need a different order or a single root build their own
 * loader. Names that resolve to nothing give an empty result, while a root that is not absolute is
 * refused with an exception.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log/log_capture.h"
#include "kestrune/core/lua/kes_lua_loader.h"
#include "kestrune/core/lua/lua_const.h"
#include "tests/core/lua/fixture_content.h"

namespace Kestrune {
namespace {

class KesLuaLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The base root goes first, so a file present in both roots is taken from LuaBases.
        loader.AddSearchRoot(LuaConst::luaBaseDir());
        loader.AddSearchRoot(LuaConst::luaResDir());
    }
    Testing::ScopedFixture fixture;
    KesLuaLoader loader;
};

TEST_F(KesLuaLoaderTest, SearchRootsComeFromTheLocalRoot) {
    EXPECT_EQ(LuaConst::luaBaseDir(), Testing::FixtureRoot() + "/LuaBases");
    EXPECT_EQ(LuaConst::luaResDir(), Testing::FixtureRoot() + "/LuaScripts");
    ASSERT_EQ(loader.SearchPatterns().size(), 2u);
    EXPECT_EQ(loader.SearchPatterns()[0], Testing::FixtureRoot() + "/LuaBases/?.lua");
}

TEST_F(KesLuaLoaderTest, FindsFilesInRootOrder) {
    // Names work with or without the .lua ending. Secret is missing from LuaBases and is found in
    // the second root, while a name that climbs with ".." and an empty name find nothing.
    struct {
        const char* name;
        const char* path;  // relative to the fixture root; null: not found
        const char* folder;
    } cases[] = {
        {"Main.lua", "LuaBases/Main.lua", "LuaBases"},
        {"Main", "LuaBases/Main.lua", "LuaBases"},
        {"ui/panel", "LuaBases/ui/panel.lua", "LuaBases"},
        {"Secret.lua", "LuaScripts/Secret.lua", "LuaScripts"},
        {"Missing", nullptr, ""},
        {"../lua/LuaBases/Main", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = loader.FindFile(c.name);
        // A null path marks a name that must not resolve. The loop moves on here, before the
        // result would be dereferenced.
        if (c.path == nullptr) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, Testing::FixtureRoot() + "/" + c.path);
        EXPECT_EQ(found->folder, c.folder);
    }
}

TEST_F(KesLuaLoaderTest, RootedNamesAreTakenAsTheyAreAndFolderComesFromTheRoot) {
    std::string root = Testing::FixtureRoot();
    auto inRoot = loader.FindFile(root + "/LuaScripts/Secret");
    ASSERT_TRUE(inRoot);
    EXPECT_EQ(inRoot->path, root + "/LuaScripts/Secret.lua");
    EXPECT_EQ(inRoot->folder, "LuaScripts");
    // A path that merely mentions a folder name is not under that root.
    KesLuaLoader other;
    other.AddSearchRoot(root + "/LuaScripts");
    // The absolute path is found although it lies outside the registered root; just its folder
    // stays empty.
    auto outside = other.FindFile(root + "/LuaBases/Main.lua");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->folder, "");
}

TEST_F(KesLuaLoaderTest, ModuleDotsBecomeFolders) {
    // The dot becomes a slash, so "ui.panel" reads ui/panel.lua, here the LuaBases copy.
    auto source = loader.ReadModule("ui.panel");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->bytes, "return \"bases\"\n");
}

TEST_F(KesLuaLoaderTest, DeciphersOnlyTheEncipheredFolder) {
    auto secret = loader.ReadFile("Secret");
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->bytes, "return \"deciphered\"");
    // A loader without the base root reaches the LuaScripts copy of ui/panel.lua, which LuaBases
    // otherwise hides.
    KesLuaLoader scriptsOnly;
    scriptsOnly.AddSearchRoot(LuaConst::luaResDir());
    auto panel = scriptsOnly.ReadModule("ui.panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->bytes, "return \"scripts\"");
}

TEST_F(KesLuaLoaderTest, DecipherFailureIsMissingWithTheCauseLogged) {
    Engine::LogCapture log;
    // To the caller this looks the same as a missing file, so the log entry is what tells the two
    // apart.
    EXPECT_FALSE(loader.ReadFile("Broken"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "cannot decipher the script file " + Testing::FixtureRoot() + "/LuaScripts/Broken.lua"));
}

TEST_F(KesLuaLoaderTest, ErrorTextAndRootChecks) {
    EXPECT_EQ(KesLuaLoader::CannotOpen("Main.lua"), "cannot open Main.lua: No such file or directory");
    EXPECT_THROW(loader.AddSearchRoot("relative/LuaBases"), std::invalid_argument);
}

}  // namespace
}  // namespace Kestrune

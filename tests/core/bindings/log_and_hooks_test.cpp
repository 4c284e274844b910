/*
 * Runs short Lua scripts in a live KesLua host and compares the text they return, or the error
 * they raise, with what is expected. Run and ErrorOf send code through the same VM, so settings
 * and hooks that one script changes are seen by the next one and by the C++ checks after the loop.
 * SetUp must bring the host up first, as Vm() dereferences KesLua::Instance().
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/core/base/kes_error_handler.h"
#include "tests/core/lua/host_fixture.h"

namespace Kestrune {
namespace {

// Logging, settings, error hooks and singleton instances as scripts use them.
class LogAndHooksTest : public ::testing::Test, protected Testing::HostFixture {
protected:
    void SetUp() override {
        ASSERT_NE(KesLua::Initialize(), nullptr);
    }
    void TearDown() override {
        // The hooks are static members, so a script function left in them would still be set when
        // the next test starts.
        KesErrorHandler::OnScriptTraceback = nullptr;
        KesErrorHandler::OnGetScriptTraceback = nullptr;
    }
    Engine::Script::LuaVM& Vm() { return *KesLua::Instance()->vm(); }
    std::string Run(const std::string& code) { return Vm().DoString(code).at(0).ToString(); }
    std::string ErrorOf(const std::string& code) {
        try {
            Vm().DoString(code);
        } catch (const Engine::Script::ScriptError& e) {
            return e.Message();
        }
        // Callers compare against this text to tell that a script ran through without raising.
        return "no error";
    }
};

TEST_F(LogAndHooksTest, ScriptsReadAndCallTheBoundMembers) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // Rows run in order on one VM: the '[]' row must come before the one that installs
    // OnGetScriptTraceback, and that hook must stay set for the C++ check after the loop.
    const Case cases[] = {
        {"return Kestrune.Log.ELogLevel.Warn", "3"},
        {"Kestrune.Log.LogManager.SetLogLevel(0) Kestrune.Log.LogManager.Logger(2, 'T', 'm') return 'ok'", "ok"},
        {"return tostring(Kestrune.Log.LogManager.Instance == Kestrune.Log.LogManager.Instance)", "true"},
        {"return KesSetting.PROJECT_NAME .. KesSetting.CONFIG .. KesSetting.PACKAGE_FILE_SIZE", "WBN210485760"},
        {"return KesSetting.TEXT_REPLACE_PATTERN .. tostring(KesSetting.FTP_PASSWORD)", "@\\d+@nil"},
        {"KesSetting.LUA_SCRIPT_ENCRYPT = true local v = KesSetting.LUA_SCRIPT_ENCRYPT "
         "KesSetting.LUA_SCRIPT_ENCRYPT = false return tostring(v)", "true"},
        {"return '[' .. Kestrune.KesErrorHandler.GetScriptTraceback() .. ']'", "[]"},
        {"local H = Kestrune.KesErrorHandler H.OnGetScriptTraceback = function() return 'stack' end "
         "local got H.OnScriptTraceback = function(t) got = t end H.ScriptTraceback('m') "
         "return H.GetScriptTraceback() .. got", "stackm"},
        {"return tostring(SettingSystem.Instance == SettingSystem.Instance) .. "
         "tostring(Kestrune.BrightnessControl.Instance ~= nil)", "truetrue"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
    EXPECT_EQ(KesErrorHandler::GetScriptTraceback(), "stack");
    Vm().DoString("Kestrune.Log.LogManager.Logger(4, 'Tag', 'bad thing')");
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "bad thing"));

    EXPECT_NE(ErrorOf("Kestrune.Log.LogManager.Logger(9, 'T', 'm')").find("(Kestrune.Log.ELogLevel expected, got 9)"),
              std::string::npos);
    // PROJECT_NAME refuses assignment, unlike LUA_SCRIPT_ENCRYPT, which a row above sets and puts
    // back.
    EXPECT_NE(ErrorOf("KesSetting.PROJECT_NAME = 'x'"), "no error");
    EXPECT_NE(ErrorOf("Kestrune.KesErrorHandler.OnScriptTraceback = 5").find("function expected"), std::string::npos);
}

}  // namespace
}  // namespace Kestrune

/*
 * Calls the registered log functions from Lua chunks and checks the captured entries. Arguments
 * are turned into text and joined by four spaces into one message, and the function's name picks
 * the severity.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/log/log_capture.h"
#include "engine/script/lua_vm.h"
#include "kestrune/core/lua/lua_log.h"

namespace Kestrune {
namespace {

class LuaLogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLogFunctions(vm.State()); }
    Engine::LogCapture log;
    Engine::Script::LuaVM vm;
};

TEST_F(LuaLogTest, FormatsEveryKindOfValue) {
    struct {
        const char* args;
        // Tables, functions and threads print an address that differs between runs, so a regular
        // expression has to match the whole message.
        const char* pattern;
    } cases[] = {
        {"'a', 1, nil, true", "a    1    nil    true"},
        {"", ""},
        {"1.5, -2, false", "1\\.5    -2    false"},
        {"{}", "table:0x[0-9A-F]+"},
        {"print", "function:0x[0-9A-F]+"},
        {"'x', coroutine.create(print)", "x    thread:0x[0-9A-F]+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Entries from earlier cases are dropped so that exactly one is left to check.
        log.Clear();
        vm.DoString(std::string("Log(") + c.args + ")");
        auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(std::regex_match(entries[0].message, std::regex(c.pattern))) << entries[0].message;
    }
}

TEST_F(LuaLogTest, SeverityAndArgumentsStayUnchanged) {
    // Formatting n as "3" must not turn the caller's number into a string.
    vm.DoString("local n = 3 LogWarn('w', n) LogError('e') assert(type(n) == 'number')");
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "w    3"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "e"));
    EXPECT_EQ(vm.DoString("return Log('x')").size(), 0u);
}

}  // namespace
}  // namespace Kestrune

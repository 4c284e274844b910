/*
 * Calls Lua functions through LuaExtension and checks argument passing, the argument limit and
 * error behavior. SetUp defines a counting function that echoes its arguments and one that raises
 * an error. InvokeEx hands back results while CallEx drops them, so the Lua-side counter is what
 * shows that a call really ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/core/lua/lua_extension.h"

namespace Kestrune {
namespace {

class LuaExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm.DoString("calls = 0 function count(...) calls = calls + 1 return select('#', ...), ... end "
                    "function fail() error('boom') end");
        count = vm.GetFunction("count");
    }
    int Calls() { return std::stoi(vm.GetGlobal("calls").ToString()); }

    // Members are destroyed in reverse order, so the function reference is released while its
    // machine still exists.
    Engine::Script::LuaVM vm;
    Engine::Script::LuaFunction count;
};

TEST_F(LuaExtensionTest, PassesZeroToNineArguments) {
    for (size_t n = 0; n <= LuaExtension::kMaxArgs; ++n) {
        SCOPED_TRACE(n);
        std::vector<LuaArg> args;
        // The arguments are 0 to n - 1. For n = 9 there are ten results, the first "9" and the
        // last "8".
        for (size_t i = 0; i < n; ++i) args.emplace_back(static_cast<int>(i));
        auto results = LuaExtension::InvokeEx(count, args);
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), n + 1);
        EXPECT_EQ((*results)[0].ToString(), std::to_string(n));
        if (n > 0) EXPECT_EQ(results->back().ToString(), std::to_string(n - 1));
    }
    LuaExtension::CallEx(count, std::vector<LuaArg>{LuaArg(true), LuaArg(std::string("s")), LuaArg(2.5)});
    // Ten calls come from the loop, for 0 to 9 arguments, and one from CallEx.
    EXPECT_EQ(Calls(), 11);
}

TEST_F(LuaExtensionTest, TenArgumentsCallNothingAndAreLogged) {
    Engine::LogCapture log;
    std::vector<LuaArg> ten(10, LuaArg(1));
    EXPECT_FALSE(LuaExtension::InvokeEx(count, ten));
    LuaExtension::CallEx(count, ten);
    EXPECT_EQ(Calls(), 0);
    // InvokeEx and CallEx each log one error, and the counter at zero shows that Lua was not
    // entered.
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2u);
    EXPECT_TRUE(log.Contains("with 10 arguments"));
}

TEST_F(LuaExtensionTest, EmptyReferencesAndScriptErrors) {
    EXPECT_FALSE(LuaExtension::InvokeEx(Engine::Script::LuaFunction()));
    EXPECT_NO_THROW(LuaExtension::CallEx(Engine::Script::LuaFunction()));
    auto fail = vm.GetFunction("fail");
    EXPECT_THROW(LuaExtension::CallEx(fail), Engine::Script::ScriptError);
    EXPECT_THROW(LuaExtension::InvokeEx(fail), Engine::Script::ScriptError);
    // Failed calls must leave nothing on the Lua stack, or it would grow with each error.
    EXPECT_EQ(lua_gettop(vm.State()), 0);
}

}  // namespace
}  // namespace Kestrune

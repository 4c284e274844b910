/*
 * Exercises the C++ side of the Lua VM: running chunks, looking up and calling functions, loading
 * modules, holding references and passing values across the boundary. Most tests define globals
 * with DoString, fetch them as LuaFunction or LuaTable, call them and compare results as text.
 * Errors are followed in both directions, from Lua to ScriptError and from C++ exceptions to Lua
 * errors, including through nested calls. Several tests also check that the Lua stack returns to
 * its earlier height, and that references outlast the VM they came from.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/script/call.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"

namespace Engine::Script {
namespace {

TEST(LuaVMTest, RunsChunksAndReturnsResults) {
    LuaVM vm;
    LuaResults r = vm.DoString("return 1 + 2, 'x'");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ToString(), "3");
    EXPECT_EQ(r[1].ToString(), "x");
}

TEST(LuaVMTest, ScriptErrorCarriesMessageAndTraceback) {
    LuaVM vm;
    // The leading "=" makes Lua use the rest of the chunk name as it stands, so positions read
    // "game:1".
    vm.DoString("function Fail() error('boom') end", "=game");
    try {
        vm.GetFunction("Fail").Call();
        FAIL() << "no exception";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Message(), "game:1: boom");
        EXPECT_NE(e.Traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.Traceback().find("game:1"), std::string::npos);
    }
    // The failed call must leave nothing on the stack, neither the error value nor a message
    // handler.
    EXPECT_EQ(lua_gettop(vm.State()), 0);
}

TEST(LuaVMTest, SyntaxErrorIsScriptError) {
    LuaVM vm;
    EXPECT_THROW(vm.DoString("return +", "=bad"), ScriptError);
}

TEST(LuaVMTest, NonStringErrorValuesAreDescribed) {
    LuaVM vm;
    try {
        // A table without a string form has no message text, so the description names its type
        // instead.
        vm.DoString("error({})");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Message(), "(error object is a table value)");
    }
}

TEST(LuaVMTest, DottedLookups) {
    LuaVM vm;
    vm.DoString("Network = { OnReceive = function(x) return x * 2 end, Value = 3 }");
    EXPECT_EQ(vm.GetFunction("Network.OnReceive").Invoke<int>(21), 42);
    // A value of another type, a missing field and a path that breaks off early each give an
    // invalid reference rather than an exception.
    EXPECT_FALSE(vm.GetFunction("Network.Value").Valid());
    EXPECT_FALSE(vm.GetFunction("Network.Missing").Valid());
    EXPECT_FALSE(vm.GetFunction("Nope.Deeper.Still").Valid());
    EXPECT_TRUE(vm.GetTable("Network").Valid());
    EXPECT_EQ(vm.GetTable("Network").Get<int>("Value"), 3);
    EXPECT_TRUE(vm.GetFunction("debug.traceback").Valid());
}

TEST(LuaVMTest, RequiresEveryModule) {
    LuaVM vm;
    for (const char* name : {"cjson", "cjson.safe", "lpeg", "socket.core", "mime.core", "struct", "pb"}) {
        SCOPED_TRACE(name);
        LuaResults r = vm.DoString(std::string("return type(require('") + name + "'))");
        EXPECT_EQ(r.at(0).ToString(), "table");
    }
    EXPECT_EQ(vm.DoString("return require('cjson').encode({1,2})").at(0).ToString(), "[1,2]");
    // The safe variant returns nil and a message instead of raising, so select(2, ...) picks the
    // message and its type is a string.
    EXPECT_EQ(vm.DoString("return select(2, require('cjson.safe').decode('{'))").at(0).Type(), LUA_TSTRING);
    // The pattern captures one or more letters from a to z, so it stops before the digit and
    // yields "abc".
    EXPECT_EQ(vm.DoString("local l = require('lpeg') return l.match(l.C(l.R('az')^1), 'abc1')").at(0).ToString(), "abc");
    // An entry in package.preload lets require find the module without searching the file system.
    EXPECT_EQ(vm.DoString("return tostring(package.preload['socket.core'] ~= nil)").at(0).ToString(), "true");
    EXPECT_EQ(vm.DoString("return require('mime.core').b64('hi')").at(0).ToString(), "aGk=");
}

TEST(LuaVMTest, ModuleLoaderFeedsRequire) {
    LuaVM vm;
    // Returning nullopt means that the loader does not know the name, which ends up in the error
    // of require. For a known name, require passes that name to the chunk as its "..." argument,
    // which the script returns in its table.
    vm.AddModuleLoader([](std::string_view name) -> std::optional<ScriptSource> {
        if (name != "ui.panel") return std::nullopt;
        return ScriptSource{"return { name = ... }", "@ui/panel.lua"};
    });
    EXPECT_EQ(vm.DoString("return require('ui.panel').name").at(0).ToString(), "ui.panel");
    try {
        vm.DoString("require('missing.mod')");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_NE(e.Message().find("no script for 'missing.mod'"), std::string::npos);
    }
}

TEST(LuaRefTest, IdentityByRawEquality) {
    LuaVM vm;
    vm.DoString("f = function() end g = function() end t = {}");
    // f1 and f2 come from separate lookups, so they compare equal through the Lua function they
    // refer to and not because one is a copy of the other. An empty reference equals another empty
    // one but not f.
    LuaFunction f1 = vm.GetFunction("f"), f2 = vm.GetFunction("f"), g = vm.GetFunction("g");
    EXPECT_TRUE(f1 == f2);
    EXPECT_FALSE(f1 == g);
    EXPECT_FALSE(f1 == LuaFunction());
    EXPECT_TRUE(LuaFunction() == LuaFunction());
}

TEST(LuaRefTest, ReleasedReferenceNeverCallsAnotherFunction) {
    LuaVM vm;
    vm.DoString("calls = 0 function f() calls = calls + 1 end");
    LuaFunction f = vm.GetFunction("f");
    // The copy must keep its own hold on the function, so that releasing f does not take it away.
    LuaFunction copy = f;
    f.Release();
    EXPECT_FALSE(f.Call());
    vm.DoString("g = function() calls = calls + 100 end");
    LuaFunction g = vm.GetFunction("g");  // may reuse a freed registry slot
    EXPECT_FALSE(f.Call());
    EXPECT_TRUE(copy.Call());
    // The total of 1 comes from the copy alone. If the released f had called g through a reused
    // slot, 100 would have been added.
    EXPECT_EQ(vm.GetTable("_G").Get<int>("calls"), 1);
}

TEST(LuaRefTest, ReferencesOutliveClosedVM) {
    // These are declared outside the inner block so that they outlive the VM, which is destroyed
    // at the end of it.
    LuaFunction f;
    LuaTable t;
    std::function<int(int)> cb;
    {
        LuaVM vm;
        vm.DoString("function f(x) return x end t = {1}");
        f = vm.GetFunction("f");
        t = vm.GetTable("t");
        cb = f.ToStdFunction<int(int)>();
        EXPECT_EQ(cb(5), 5);
    }
    EXPECT_FALSE(f.Valid());
    EXPECT_FALSE(f.Call(1));
    // The failure is reported in whatever way each call form allows: Call returns false,
    // CallResults is empty, Invoke throws because it owes a value, and the std::function returns a
    // default 0.
    EXPECT_TRUE(f.CallResults().empty());
    EXPECT_THROW(f.Invoke<int>(1), ScriptError);
    EXPECT_EQ(cb(5), 0);
    EXPECT_EQ(t.Length(), 0u);
    EXPECT_EQ(t.Type(), LUA_TNONE);
    // Releasing must also work after the VM has gone, when there is no registry left to free a
    // slot in.
    f.Release();
    t.Release();
}

TEST(LuaRefTest, CallResultsAndCallbacksBothWays) {
    LuaVM vm;
    vm.SetGlobal("twice", std::function<int(int)>([](int x) { return 2 * x; }));
    vm.DoString("function apply(fn, v) return fn(v), 'done' end");
    // The C++ callback is passed as a Lua argument, and apply calls it with 4, so control goes
    // from C++ to Lua and back before 5 and "done" are returned.
    LuaResults r = vm.GetFunction("apply").CallResults(std::function<int(int)>([](int x) { return x + 1; }), 4);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ToString(), "5");
    EXPECT_EQ(vm.DoString("return twice(21)").at(0).ToString(), "42");
}

TEST(LuaRefTest, CppExceptionBecomesCatchableScriptError) {
    LuaVM vm;
    vm.SetGlobal("explode", std::function<void()>([] { throw std::runtime_error("kaboom"); }));
    // pcall receives the text of the exception's what() as a plain error value, so the script can
    // handle it like any Lua error.
    EXPECT_EQ(vm.DoString("local ok, e = pcall(explode) return e").at(0).ToString(), "kaboom");
}

TEST(LuaRefTest, ErrorsCrossNestedCppFrames) {
    // Lua -> C++ -> Lua (error) -> C++ -> Lua: the inner error unwinds as a C++ exception and
    // reaches the outer script as a Lua error with the inner message.
    LuaVM vm;
    // Level 0 stops Lua from putting a position in front, so the message can be compared as
    // exactly "deep".
    vm.DoString("function inner() error('deep', 0) end");
    LuaFunction inner = vm.GetFunction("inner");
    vm.SetGlobal("bridge", std::function<void()>([inner] {
                     std::string keep(1000, 'x');  // a live C++ object while the error passes
                     inner.Call();
                 }));
    EXPECT_EQ(vm.DoString("local ok, e = pcall(bridge) return e").at(0).ToString(), "deep");
    try {
        // Without a pcall in between, the same error goes through the outer chunk and leaves
        // DoString as a ScriptError with its message unchanged.
        vm.DoString("bridge()");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Message(), "deep");
    }
}

TEST(LuaRefTest, NestedCallTracebackShowsTheCallersFrames) {
    // A reference called from a C++ callback runs where its caller runs: the inner error's
    // traceback names the outer script function, whichever way the outer call entered Lua.
    LuaVM vm;
    vm.DoString("function inner() error('deep') end", "=game");
    vm.DoString("function outer() bridge() return 'after' end", "=caller");
    LuaFunction inner = vm.GetFunction("inner");
    std::string traceback;
    // The callback catches the error and stores its traceback, so outer carries on and returns
    // "after". The lambda captures by reference and is called while inner and traceback are still
    // alive.
    vm.SetGlobal("bridge", std::function<void()>([&] {
                     try {
                         inner.Call();
                     } catch (const ScriptError& e) {
                         traceback = e.Traceback();
                     }
                 }));
    // Entry 0 calls outer through a reference and entry 1 through a chunk, so both ways into Lua
    // are covered.
    for (int entry = 0; entry < 2; ++entry) {
        traceback.clear();
        std::string result = entry == 0 ? vm.GetFunction("outer").Invoke<std::string>()
                                        : vm.DoString("return outer()").at(0).ToString();
        EXPECT_EQ(result, "after") << entry;
        EXPECT_NE(traceback.find("game:1"), std::string::npos) << entry << traceback;
        EXPECT_NE(traceback.find("caller:1"), std::string::npos) << entry << traceback;
        EXPECT_EQ(lua_gettop(vm.State()), 0);
    }
}

TEST(LuaRefTest, BadCallbackArgumentsAreScriptErrors) {
    LuaVM vm;
    vm.SetGlobal("needsNumber", std::function<int(int)>([](int x) { return x; }));
    // The wrong argument type is reported as a Lua error that pcall can catch, before the C++
    // function body runs.
    EXPECT_NE(vm.DoString("local ok, e = pcall(needsNumber, 'a') return e").at(0).ToString().find("number expected"),
              std::string::npos);
}

TEST(Int64Test, ExactNumbersAndBoxes) {
    LuaVM vm;
    vm.SetGlobal("small", int64_t{1} << 53);
    // Above 2^53 a double can no longer hold every integer, so this value reaches Lua as userdata.
    // at(1) below reads the type of big, not of small.
    vm.SetGlobal("big", int64_t{1} << 60);
    vm.SetGlobal("ubig", uint64_t{18446744073709551615u});
    EXPECT_EQ(vm.DoString("return type(small), type(big)").at(1).ToString(), "userdata");
    EXPECT_EQ(vm.DoString("return tostring(big)").at(0).ToString(), "1152921504606846976");
    // All 64 bits are set, so a box that forgot the value is unsigned would print -1.
    EXPECT_EQ(vm.DoString("return tostring(ubig)").at(0).ToString(), "18446744073709551615");
    // The odd result would be rounded away in a double, so it shows that the sum is computed in
    // 64-bit integers.
    EXPECT_EQ(vm.DoString("return tostring(big + 1)").at(0).ToString(), "1152921504606846977");
    EXPECT_EQ(vm.DoString("return tostring(big * 2 - big)").at(0).ToString(), "1152921504606846976");
    // Division drops the fraction: 2^60 / 3 is 384307168202282325 and one third.
    EXPECT_EQ(vm.DoString("return tostring(big / int64.new(3))").at(0).ToString(), "384307168202282325");
    EXPECT_EQ(vm.DoString("return tostring(int64.new('-9223372036854775808'))").at(0).ToString(),
              "-9223372036854775808");
    // The two boxes are separate objects, so equality has to compare the numbers inside them.
    EXPECT_EQ(vm.DoString("return tostring(big == int64.new('1152921504606846976'))").at(0).ToString(), "true");
    EXPECT_EQ(vm.DoString("return tostring(int64.new(1) < big)").at(0).ToString(), "true");
    EXPECT_EQ(vm.DoString("return 'v=' .. big").at(0).ToString(), "v=1152921504606846976");
    EXPECT_EQ(vm.GetTable("_G").Get<int64_t>("big"), int64_t{1} << 60);
    EXPECT_EQ(vm.GetTable("_G").Get<uint64_t>("ubig"), 18446744073709551615u);
    // An integer division by zero in C++ is undefined, so the operator has to raise a Lua error
    // instead.
    EXPECT_NE(vm.DoString("return select(2, pcall(function() return big / 0 end))").at(0).ToString().find("division by zero"),
              std::string::npos);
    EXPECT_NE(vm.DoString("return select(2, pcall(int64.new, 'x1'))").at(0).ToString().find("not a 64-bit integer"),
              std::string::npos);
}

}  // namespace
}  // namespace Engine::Script

namespace Engine::Script {
namespace {

// Calls made while a ResidentHandler keeps the handler on the stack: errors keep their traceback
// at the top level and from a callback (whose frame cannot reach the resident slot), the stack
// is back at the handler after each call, and empty after the scope.
TEST(ResidentHandlerTest, CallsKeepTracebacksAndTheStackBalanced) {
    LuaVM vm;
    lua_State* L = vm.State();
    vm.DoString("n = 0 function tick() n = n + 1 end function fail() error('boom') end", "=game");
    vm.DoString("function outer() bridge() end", "=caller");
    LuaFunction tick = vm.GetFunction("tick"), fail = vm.GetFunction("fail"), outer = vm.GetFunction("outer");
    std::string nested;
    vm.SetGlobal("bridge", std::function<void()>([&] {
                     try {
                         fail.Call();
                     } catch (const ScriptError& e) {
                         nested = e.Traceback();
                     }
                 }));
    {
        ResidentHandler resident(L);
        // The base height is read after the handler is in place, so it includes the handler's
        // slot.
        const int base = lua_gettop(L);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(tick.Call());
        EXPECT_EQ(lua_gettop(L), base);
        // Failing twice shows that the first error leaves the handler in place for the next call.
        for (int i = 0; i < 2; ++i) {
            try {
                fail.Call();
                ADD_FAILURE() << "no error";
            } catch (const ScriptError& e) {
                EXPECT_EQ(e.Message(), "game:1: boom");
                EXPECT_NE(e.Traceback().find("game:1"), std::string::npos) << e.Traceback();
            }
            EXPECT_EQ(lua_gettop(L), base);
        }
        // The bridge catches the failure, so outer returns normally and the traceback is left in
        // nested for the checks below.
        outer.Call();
        EXPECT_NE(nested.find("game:1"), std::string::npos) << nested;
        EXPECT_NE(nested.find("caller:1"), std::string::npos) << nested;
        // Running a chunk inside the scope must work as well; n is 3 from the three ticks, as the
        // failing calls do not touch it.
        EXPECT_EQ(vm.DoString("return n").at(0).ToString(), "3");
        EXPECT_EQ(lua_gettop(L), base);
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

// A scope whose VM closes inside it ends without touching the closed state.
TEST(ResidentHandlerTest, VMClosedInsideTheScope) {
    LuaVM vm;
    vm.DoString("function f() end");
    LuaFunction f = vm.GetFunction("f");
    {
        ResidentHandler resident(vm.State());
        // The VM closes before resident is destroyed at the end of the block, so the destructor
        // meets a state that no longer exists.
        vm.Close();
        EXPECT_FALSE(f.Call());
    }
}

}  // namespace
}  // namespace Engine::Script

/*
 * Runs Lua snippets against C++ functions that take arrays, and compares the text that comes back.
 * The fixture fills the type registry and its bindings before handing them to the VM. Several
 * bound functions simply return their argument, so one call converts a table to a vector and back
 * again. Working and failing snippets both go through Run, which turns a script error into text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/script/bind.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/script/script_math.h"

namespace Engine::Script {
namespace {

struct Item : Object {
    using Object::Object;
};

// Has no data or instances in these tests; it gives the static functions a type to hang on.
struct Arrays {};

class ArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterScriptMathTypes(types);
        types.Register<Item>("Test.Item");
        types.Register<Arrays>("Test.Arrays");
        Bind<Item>(types).Property("name", [](const Item& i) { return i.name(); });
        // The two Kind overloads differ in element type alone, so choosing between them means
        // looking inside the table.
        Bind<Arrays>(types, ScriptHolding::StaticOnly)
            .Static("Ints", [](std::vector<int> v) { return v; })
            .Static("Texts", [](std::vector<std::string> v) { return v; })
            .Static("Points", [](std::vector<Vector3> v) { return v; })
            .Static("Items", [](std::vector<Item*> v) { return v; })
            .Static("Nested", [](std::vector<std::vector<int>> v) { return v; })
            .Static("Count", [](const std::vector<int>& v) { return static_cast<int>(v.size()); })
            .Static("Bytes", [](const Bytes& b) { return b; })
            .Static("Kind", [](const std::vector<int>&) { return std::string("numbers"); })
            .Static("Kind", [](const std::vector<std::string>&) { return std::string("texts"); });
        vm.RegisterTypes(types);
    }

    // The code must return a value or raise an error: with no result, at(0) throws an exception
    // that is not caught here.
    std::string Run(const std::string& code) {
        try {
            return vm.DoString(code).at(0).ToString();
        } catch (const ScriptError& e) {
            return "error: " + e.Message();
        }
    }

    // Declared before vm, so it is destroyed after it and outlasts the VM that was given its
    // types.
    TypeRegistry types;
    LuaVM vm;
};

TEST_F(ArrayTest, SequencesRoundTrip) {
    // Traces for the denser rows: Points has 2 elements, then z = 3 and y = 1, giving "2:31";
    // Nested has 3 rows, an empty second one, then 2 and 3, giving "3:0:23". A nil argument counts
    // as an empty array, keys outside the sequence are skipped, and the zero byte counts towards
    // the length of 3.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return table.concat(Test.Arrays.Ints({3, -1, 7}), ',')", "3,-1,7"},
        {"return table.concat(Test.Arrays.Texts({'a', 'b c', 2}), '|')", "a|b c|2"},
        {"local p = Test.Arrays.Points({Vector3.New(1, 2, 3), Vector3.up}) return #p .. ':' .. p[1].z .. p[2].y", "2:31"},
        {"local n = Test.Arrays.Nested({{1, 2}, {}, {3}}) return #n .. ':' .. #n[2] .. ':' .. n[1][2] .. n[3][1]", "3:0:23"},
        {"return #Test.Arrays.Ints({})", "0"},
        {"return Test.Arrays.Count(nil)", "0"},
        {"return Test.Arrays.Count({1, 2, x = 'ignored'})", "2"},
        {"return type(Test.Arrays.Bytes('a\\0b')) .. #Test.Arrays.Bytes('a\\0b')", "string3"},
        {"return Test.Arrays.Kind({1, 2}) .. Test.Arrays.Kind({'a'})", "numberstexts"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

TEST_F(ArrayTest, EngineObjectsKeepIdentityAndNullsBecomeHoles) {
    Item a("a"), b("b");
    // The null must keep its slot: if it were dropped, b would move to index 2 and items[3] would
    // be nil.
    vm.SetGlobal("items", std::vector<Item*>{&a, nullptr, &b});
    EXPECT_EQ(Run("return tostring(items[2]) .. items[3].name"), "nilb");
    EXPECT_EQ(Run("local r = Test.Arrays.Items({items[1], items[3]}) return tostring(r[1] == items[1]) .. r[2].name"),
              "trueb");
}

TEST_F(ArrayTest, WrongArraysAreArgumentErrors) {
    // Element positions count from 1 as in Lua, and nested failures read from the outside in:
    // {{1}, {true}} fails at outer element 2, inner element 1.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"Test.Arrays.Ints('1, 2')", "bad argument #1 to 'Test.Arrays.Ints' (table expected, got string)"},
        {"Test.Arrays.Ints({1, 'x', 3})", "bad argument #1 to 'Test.Arrays.Ints' (element 2: number expected, got string)"},
        {"Test.Arrays.Points({Vector3.zero, 5})", "(element 2: Vector3 expected, got number)"},
        {"Test.Arrays.Items({Vector3.zero})", "(element 1: Test.Item expected, got Vector3)"},
        {"Test.Arrays.Nested({{1}, {true}})", "(element 2: element 1: number expected, got boolean)"},
        {"Test.Arrays.Kind({true})", "no overload of 'Test.Arrays.Kind' takes (table)"},
    };
    for (const auto& c : cases) {
        std::string got = Run(c.code);
        EXPECT_NE(got.find(c.message), std::string::npos) << c.code << "\n-> " << got;
    }
    // The failed conversions above must have popped what they pushed, or leftovers would pile up
    // on the Lua stack.
    EXPECT_EQ(lua_gettop(vm.State()), 0);
}

}  // namespace
}  // namespace Engine::Script

/*
 * Exercises the binding layer between C++ classes and Lua: overloads, properties, enums, out
 * parameters, object lifetime, identity and value types. The fixture registers the types, binds
 * their members and then passes the registry to the VM, after which tests run snippets and compare
 * results or error text. Globals carry objects from C++ into scripts and persist between snippets
 * in the same test. One test builds its own registry and VM instead, because it has to alter a
 * binding before the VM receives it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/script/bind.h"
#include "engine/script/lua_vm.h"
#include "engine/script/out.h"
#include "engine/script/script_error.h"
#include "engine/script/script_math.h"

namespace Engine::Script {
namespace {

// The gap between the values lets a test tell the enum's value from its position.
enum class Mode { Idle = 0, Run = 2 };

struct Widget : Object {
    int hp = 10;
    std::string label;
    int Heal(int x) { return hp += x; }
    std::string Describe() const { return label + ":" + std::to_string(hp); }
};

struct Hero : Widget {
    int Level() const { return 3; }
};

struct Counter {
    Counter() = default;
    explicit Counter(int v) : value(v) {}
    int value = 0;
    int count = 0;
    // The overloads return their own parameter lists as text, so the result shows which one was
    // chosen.
    std::string Add(int x) { return "int"; }
    std::string Add(const std::string& s) { return "string"; }
    std::string Add(int a, int b) { return "int,int"; }
    std::string Add(const Vector3& v) { return "vector"; }
    int Value() const { return value; }
    void SetValue(int v) { value = v; }
    // The holder is filled whatever the result: key 3 gives true and 30, while key 0 would give
    // false and still write 0.
    bool TryGet(int key, Out<int>& out) {
        out.value = key * 10;
        return key > 0;
    }
    std::tuple<int, std::string> Pair() const { return {value, "p"}; }
    // Shared by the whole process, so a value written by one test stays for the next; a test
    // should set it before reading it.
    static int created;
};
int Counter::created = 0;

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterScriptMathTypes(types);
        types.Register<Widget>("Kestrune.UI.Widget");
        // Naming Widget as the base is what lets scripts use Heal, hp and the other Widget members
        // on a Hero.
        types.Register<Hero, Widget>("Kestrune.UI.Hero");
        types.Register<Counter>("Kestrune.Counter");
        types.RegisterEnum<Mode>("Kestrune.Mode").Value("Idle", Mode::Idle).Value("Run", Mode::Run);
        Bind<Widget>(types)
            .Method("Heal", &Widget::Heal)
            .Method("Describe", &Widget::Describe)
            .Field("hp", &Widget::hp)
            .Property("Label", [](const Widget& w) { return w.label; }, [](Widget& w, std::string s) { w.label = s; });
        Bind<Hero>(types).Method("Level", &Hero::Level);
        // The casts pick one Add each, since the bare name is ambiguous to a template. Value and
        // ReadOnly share a getter, but ReadOnly has no setter, which makes writes to it fail. Echo
        // takes a Ref and Label a raw pointer, so both ways of receiving an engine object are
        // covered.
        Bind<Counter>(types)
            .Ctor<>()
            .Ctor<int>()
            .Method("Add", static_cast<std::string (Counter::*)(int)>(&Counter::Add))
            .Method("Add", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Add))
            .Method("Add", static_cast<std::string (Counter::*)(int, int)>(&Counter::Add))
            .Method("Add", static_cast<std::string (Counter::*)(const Vector3&)>(&Counter::Add))
            .Method("TryGet", &Counter::TryGet)
            .Method("Pair", &Counter::Pair)
            .Property("Value", &Counter::Value, &Counter::SetValue)
            .Property("ReadOnly", &Counter::Value)
            .Field("count", &Counter::count)
            .StaticField("created", &Counter::created)
            .Static("Twice", [](int x) { return 2 * x; })
            .Static("Echo", [](Ref<Widget> w) { return w; })
            .Static("Label", [](Widget* w) { return w ? w->label : std::string("none"); });
        BindEnum<Mode>(types);
        vm.RegisterTypes(types);
    }

    // Lets a ScriptError escape and fail the test, and needs code that returns at least one value.
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const ScriptError& e) {
            return e.Message();
        }
        // Text that none of the expected messages contain, so a snippet that wrongly succeeds
        // fails its check.
        return "no error";
    }

    TypeRegistry types;
    LuaVM vm;
};

TEST_F(BindingTest, OverloadsChosenByCountAndTypes) {
    struct {
        const char* args;
        const char* chosen;
    } cases[] = {{"1", "int"}, {"'a'", "string"}, {"1, 2", "int,int"}, {"Vector3.New(1, 2, 3)", "vector"}};
    // Left global on purpose: a local would end with this chunk, and the later snippets use c.
    vm.DoString("c = Kestrune.Counter.New()");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(std::string("return c:Add(") + c.args + ")"), c.chosen);
    }
    // A boolean fits none of the one-argument overloads, and the next call has three arguments
    // where the longest overload takes two.
    EXPECT_NE(ErrorOf("c:Add(true)").find("no overload of 'Kestrune.Counter.Add' takes (boolean)"), std::string::npos);
    EXPECT_NE(ErrorOf("c:Add({}, 1, 2)").find("no overload"), std::string::npos);
}

TEST_F(BindingTest, ConstructorsStaticsAndNamespaces) {
    EXPECT_EQ(Run("return Kestrune.Counter.New(7).Value"), "7");
    EXPECT_EQ(Run("return Kestrune.Counter.Twice(21)"), "42");
    EXPECT_EQ(Run("Kestrune.Counter.created = 5 return Kestrune.Counter.created"), "5");
    // The script's write must reach the C++ variable; a value merely stored in the Lua table would
    // pass the check above but not this one.
    EXPECT_EQ(Counter::created, 5);
    EXPECT_EQ(Run("return type(Kestrune.UI.Widget)"), "table");
    EXPECT_NE(ErrorOf("Kestrune.Counter.New(1, 2, 3)").find("no overload of 'Kestrune.Counter.New'"), std::string::npos);
}

TEST_F(BindingTest, PropertiesAndFieldsReadWrite) {
    vm.DoString("c = Kestrune.Counter.New(1) c.Value = 9 c.count = c.count + 2");
    EXPECT_EQ(Run("return c.Value .. ',' .. c.count .. ',' .. c.ReadOnly"), "9,2,9");
    EXPECT_NE(ErrorOf("c.ReadOnly = 1").find("property 'ReadOnly' of Kestrune.Counter is read-only"), std::string::npos);
    EXPECT_NE(ErrorOf("c.Nope = 1").find("Kestrune.Counter has no writable member 'Nope'"), std::string::npos);
    // Reading an unknown member gives nil, while writing one is an error.
    EXPECT_EQ(Run("return tostring(c.Nope)"), "nil");
    EXPECT_NE(ErrorOf("c.Value = 'x'").find("number expected, got string"), std::string::npos);
}

TEST_F(BindingTest, EnumsAreTablesOfIntegers) {
    EXPECT_EQ(Run("return Kestrune.Mode.Idle .. ',' .. Kestrune.Mode.Run"), "0,2");
}

TEST_F(BindingTest, OutHoldersAndExtraResults) {
    // The holder is made in C++ and shared with the script, which reads out.value after the call
    // has filled it.
    vm.SetGlobal("out", MakeOut<int>(vm.State()));
    vm.DoString("c = Kestrune.Counter.New(4)");
    EXPECT_EQ(Run("local ok = c:TryGet(3, out) return tostring(ok) .. out.value"), "true30");
    // The tuple is spread into separate Lua results, 4 and "p", rather than returned as one table.
    EXPECT_EQ(Run("local a, b = c:Pair() return a .. b"), "4p");
    // Self counts as argument 1 and the key as 2, so the bad holder is argument 3.
    EXPECT_NE(ErrorOf("c:TryGet(3, 5)").find("bad argument #3 to 'Kestrune.Counter.TryGet' (Out holder expected, got number)"),
              std::string::npos);
}

TEST_F(BindingTest, EngineObjectsInheritanceAndDestruction) {
    auto hero = std::make_unique<Hero>();
    hero->label = "ann";
    vm.SetGlobal("h", static_cast<Widget*>(hero.get()));  // pushed as its most derived type
    // Operands are evaluated left to right: Level gives 3, Describe still sees hp 10, Heal(5)
    // returns 15, and hp then reads 15.
    EXPECT_EQ(Run("return h:Level() .. h:Describe() .. h:Heal(5) .. h.hp"), "3ann:101515");
    EXPECT_EQ(Run("h.Label = 'bo' h.hp = 1 return h:Describe()"), "bo:1");
    EXPECT_EQ(Run("return tostring(Kestrune.Counter.Echo(h) == h)"), "true");
    EXPECT_EQ(Run("return Kestrune.Counter.Label(h)"), "bo");
    EXPECT_EQ(Run("return tostring(IsNull(h))"), "false");
    // Destroys the object while the global h still refers to it. From here on, using a member must
    // raise an error and passing h as an argument must arrive as null, while IsNull and tostring
    // keep working.
    hero.reset();
    EXPECT_EQ(Run("return tostring(IsNull(h))"), "true");
    EXPECT_EQ(Run("return tostring(IsNull(nil))"), "true");
    EXPECT_NE(ErrorOf("return h.hp").find("attempt to use a destroyed Kestrune.UI.Hero"), std::string::npos);
    EXPECT_NE(ErrorOf("h:Heal(1)").find("attempt to use a destroyed Kestrune.UI.Hero"), std::string::npos);
    EXPECT_EQ(Run("return Kestrune.Counter.Label(h)"), "none");  // passed as none
    EXPECT_EQ(Run("return tostring(Kestrune.Counter.Echo(h))"), "nil");
    EXPECT_EQ(Run("return tostring(h):match('destroyed') ~= nil and 'yes'"), "yes");
}

TEST_F(BindingTest, WrongSelfAndWrongArgumentTypes) {
    auto w = std::make_unique<Widget>();
    vm.SetGlobal("w", w.get());
    EXPECT_NE(ErrorOf("w.Heal(5)").find("use ':' to call methods"), std::string::npos);
    // The dot call puts w in the place of self, so a Widget reaches a Counter method; the check on
    // self must stop it before the member function runs.
    EXPECT_NE(ErrorOf("Kestrune.Counter.New().Add(w, 1)").find("calling 'Kestrune.Counter.Add' on a Kestrune.UI.Widget"),
              std::string::npos);
    EXPECT_NE(ErrorOf("w:Level()").find("attempt to call method 'Level'"), std::string::npos);  // base has no Level
    EXPECT_NE(ErrorOf("Kestrune.Counter.Label(Kestrune.Counter.New())").find("Kestrune.UI.Widget expected"),
              std::string::npos);
}

TEST_F(BindingTest, SharedObjectsKeepIdentity) {
    auto c = std::make_shared<Counter>(3);
    vm.SetGlobal("a", c);
    vm.SetGlobal("b", c);
    // Both globals must compare equal although each has its own box, so equality has to look at
    // the object inside.
    EXPECT_EQ(Run("return tostring(a == b) .. a.Value"), "true3");
    LuaTable g = vm.GetTable("_G");
    EXPECT_EQ(g.Get<std::shared_ptr<Counter>>("a"), c);
    // The pointer returned by Get above was a temporary and has already given up its share.
    EXPECT_EQ(c.use_count(), 3);  // c and the two boxes
}

TEST_F(BindingTest, ValueTypesAndOperators) {
    // In the Color row, alpha defaults to 1 and is scaled as well, hence 0.500 at the end. The
    // last row sets x on a value taken from Vector3.zero and adds a fresh Vector3.zero.x: 7 + 0 =
    // 7 shows that the constant itself did not change.
    struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"tostring(Vector3.New(1, 2, 3) + Vector3.New(1, 1, 1))", "(2.00, 3.00, 4.00)"},
        {"tostring(Vector3.New(1, 2, 3) - Vector3.one)", "(0.00, 1.00, 2.00)"},
        {"tostring(Vector3.New(1, 2, 3) * 2)", "(2.00, 4.00, 6.00)"},
        {"tostring(2 * Vector3.New(1, 2, 3))", "(2.00, 4.00, 6.00)"},
        {"tostring(Vector3.New(2, 4, 6) / 2)", "(1.00, 2.00, 3.00)"},
        {"tostring(-Vector3.New(1, 2, 3))", "(-1.00, -2.00, -3.00)"},
        {"tostring(Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3))", "true"},
        {"Vector3.New(3, 4, 0).magnitude", "5"},
        {"Vector3.Dot(Vector3.up, Vector3.up)", "1"},
        {"tostring(Vector2.New(1, 2) + Vector2.New(1, 1))", "(2.00, 3.00)"},
        {"Vector4.New(1, 2, 3, 4).w", "4"},
        {"tostring(Color.New(1, 0, 0) * 0.5)", "RGBA(0.500, 0.000, 0.000, 0.500)"},
        {"Color.New(0.25, 0.5, 1).g", "0.5"},
        {"tostring(Quaternion.identity * Quaternion.identity == Quaternion.identity)", "true"},
        {"(function() local v = Vector3.zero v.x = 7 return v.x + Vector3.zero.x end)()", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Run(std::string("return ") + c.expr), c.result);
    }
    vm.SetGlobal("p", Vector3(1, 2, 3));
    EXPECT_EQ(vm.GetTable("_G").Get<Vector3>("p").z, 3.0f);
    EXPECT_NE(ErrorOf("return Vector3.New(1, 2, 3) + 1").find("bad argument #2 to 'Vector3.__add' (Vector3 expected, got number)"), std::string::npos);
}

TEST_F(BindingTest, TextEndsAtFirstNulBytesDoNot) {
    // The explicit length of 5 keeps the zero inside the std::string; without it, the constructor
    // would stop at "ab" and the test would prove nothing.
    vm.SetGlobal("text", std::string("ab\0cd", 5));
    vm.SetGlobal("bytes", Bytes{'a', 'b', 0, 'c'});
    EXPECT_EQ(Run("return #text .. ',' .. #bytes"), "2,4");
}

// Names with one overload take a direct path; its errors read as those of overloaded names.
TEST(BindingDirectCalls, LoneMembersReportErrorsAndHonourReplacedCalls) {
    TypeRegistry types;
    types.Register<Widget>("Kestrune.UI.Widget");
    types.Register<Hero, Widget>("Kestrune.UI.Hero");
    // Fail throws an ordinary C++ exception and CallBack re-enters Lua from C++, two routes by
    // which an error must still come out as a ScriptError.
    Bind<Widget>(types)
        .Method("Heal", &Widget::Heal)
        .Method("Describe", &Widget::Describe)
        .Method("Fail", [](Widget&) -> int { throw std::runtime_error("widget failed"); })
        .Method("CallBack", [](Widget&, LuaFunction f) { f.Call(); })
        .Static("Twice", [](int x) { return 2 * x; });
    Bind<Hero>(types).Method("Level", &Hero::Level);            // Heal is inherited
    // The swap happens after binding but before RegisterTypes. The VM must use the replaced call
    // even though h is a Hero that inherits Describe.
    for (ScriptMember& m : types.Get<Widget>().script.members)  // a registration may swap a call
        if (m.name == "Describe") m.call = [](lua_State* L) { return Push(L, std::string("swapped")), 1; };
    LuaVM vm;
    vm.RegisterTypes(types);
    Hero hero;
    vm.SetGlobal("h", static_cast<Widget*>(&hero));
    // Heal gives 10 + 5 = 15, then "swapped", Level gives 3 and Twice(4) gives 8.
    EXPECT_EQ(vm.DoString("return h:Heal(5) .. h:Describe() .. h:Level() .. Kestrune.UI.Widget.Twice(4)")
                  .at(0)
                  .ToString(),
              "15swapped38");
    // Messages name Hero, the object's own type, although Heal is bound on Widget. Self is
    // argument 1 in method calls, so the surplus 2 is argument 3; the static Twice has no self and
    // counts from its first value.
    struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"h:Heal(1, 2)", "bad argument #3 to 'Kestrune.UI.Hero.Heal' (no value expected, got number)"},
        {"h:Heal('x')", "bad argument #2 to 'Kestrune.UI.Hero.Heal'"},
        {"h.Heal(5)", "calling 'Kestrune.UI.Hero.Heal' on a number value (use ':' to call methods)"},
        {"Kestrune.UI.Widget.Twice({})", "bad argument #1 to 'Kestrune.UI.Widget.Twice'"},
        {"h:Fail()", "widget failed"},
        {"h:CallBack(function() error('inner') end)", "inner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            vm.DoString(c.code);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            // Equal first and last positions mean at most one traceback, and both are npos when
            // there is none. The CallBack case crosses two Lua calls, where a second one could be
            // appended.
            EXPECT_EQ(e.Message().find("stack traceback"), e.Message().rfind("stack traceback"))
                << e.Message();
        }
    }
    EXPECT_EQ(lua_gettop(vm.State()), 0);
}

TEST_F(BindingTest, CallbackIdentityDetectsTheSameFunction) {
    std::vector<LuaFunction> handlers;
    // Each call wraps its argument in a new LuaFunction, so the comparison must look at the Lua
    // function behind the wrapper. The same f is refused the second time, while a separate
    // function with an equal body is accepted.
    vm.SetGlobal("AddHandler", std::function<bool(LuaFunction)>([&](LuaFunction f) {
                     for (const auto& h : handlers)
                         if (h == f) return false;
                     handlers.push_back(f);
                     return true;
                 }));
    EXPECT_EQ(Run("local f = function() end return tostring(AddHandler(f)) .. tostring(AddHandler(f)) .. "
                  "tostring(AddHandler(function() end))"),
              "truefalsetrue");
    EXPECT_EQ(handlers.size(), 2u);
}

}  // namespace
}  // namespace Engine::Script

/*
 * Checks that fields registered for a type become script properties without being bound one by
 * one. The fixture registers a record with many field shapes, adds one explicit property, and
 * shares the record with the VM as the global r. Tests assign from Lua and then inspect the same
 * object from C++, so both directions of conversion are covered. Others cover hidden fields,
 * rejected values, derived types without a binding of their own, and a field declared twice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/script/bind.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "engine/script/script_math.h"

namespace Engine::Script {
namespace {

enum class Mode { Off = 0, On = 1 };

// Scripts write it as a table keyed by field name, such as {count = 2, label = 'b'}.
struct Part {
    int count = 0;
    std::string label;
};

struct Target : Object {
    using Object::Object;
};

// One field of each shape the content format knows.
struct Record {
    bool flag = false;
    uint8_t small = 0;
    int number = 0;
    int64_t big = 0;
    float ratio = 0;
    std::string text;
    Mode mode = Mode::Off;
    std::vector<int> list;
    Vector3 point;
    Ref<Target> target;
    Part part;
    std::vector<Part> parts;
    int secret = 0;
    int level = 0;
    // Counts calls of the bound setter, which tells a write through the explicit property from a
    // plain field write.
    int levelSets = 0;
};

struct Asset : Object {};  // seen by its derived types
struct Settings : Asset {  // no script members of its own
    std::string url = "http://a";
};

class FieldMembersTest : public ::testing::Test {
protected:
    // The registered fields come first, the bindings add to them, and RegisterTypes then gives the
    // result to the VM. Hidden() applies to the field named just before it, secret. The level
    // field is registered here and also bound below as a property.
    void SetUp() override {
        RegisterScriptMathTypes(types);
        types.RegisterEnum<Mode>("Tests.Mode").Value("Off", Mode::Off).Value("On", Mode::On);
        types.Register<Target>("Tests.Target");
        types.Register<Part>("Tests.Part").Field("count", &Part::count).Field("label", &Part::label);
        types.Register<Record>("Tests.Record")
            .Field("flag", &Record::flag)
            .Field("small", &Record::small)
            .Field("number", &Record::number)
            .Field("big", &Record::big)
            .Field("ratio", &Record::ratio)
            .Field("text", &Record::text)
            .Field("mode", &Record::mode)
            .Field("list", &Record::list)
            .Field("point", &Record::point)
            .Field("target", &Record::target)
            .Field("part", &Record::part)
            .Field("parts", &Record::parts)
            .Field("secret", &Record::secret)
            .Hidden()
            .Field("level", &Record::level);
        types.Register<Object>("Engine.Object");
        types.Register<Asset, Object>("Tests.Asset");
        types.Register<Settings, Asset>("Tests.Settings").Field("url", &Settings::url);
        // Braces are needed here: with parentheses this statement would declare a new variable
        // called types.
        Bind<Target>{types};
        Bind<Record>(types).Ctor<>().Property(
            "level", [](const Record& r) { return r.level; },
            [](Record& r, int v) {
                r.level = v;
                ++r.levelSets;
            });
        // Settings gets no Bind of its own; this call on its base is what makes it and its fields
        // visible to scripts.
        Bind<Asset>(types).DerivedVisible();
        BindEnum<Mode>(types);
        vm.RegisterTypes(types);
        // Passes a shared_ptr, so r and record are the same object and C++ can check what a script
        // wrote.
        vm.SetGlobal("r", record);
    }

    std::string Run(const std::string& code) {
        try {
            LuaResults results = vm.DoString(code);
            // Plain assignments return nothing, so an empty string means that the snippet ran
            // without error.
            return results.empty() ? "" : results[0].ToString();
        } catch (const ScriptError& e) {
            return "error: " + e.Message();
        }
    }

    TypeRegistry types;
    LuaVM vm;
    std::shared_ptr<Record> record = std::make_shared<Record>();
};

TEST_F(FieldMembersTest, RegisteredFieldsAreReadWriteProperties) {
    Target t("t");
    vm.SetGlobal("t", &t);
    // Uses edge values where they matter: 255 is the largest uint8_t, 2^40 needs more than 32
    // bits, and the number 12 is accepted for a string field as "12".
    EXPECT_EQ(Run("r.flag = true r.small = 255 r.number = -7 r.big = 2^40 r.ratio = 0.5 r.text = 12\n"
                  "r.mode = Tests.Mode.On r.list = {3, 4} r.point = Vector3.New(1, 2, 3) r.target = t\n"
                  "r.part = {label = 'p'} r.parts = {{count = 1}, {count = 2, label = 'b'}}"),
              "");
    const Record& c = *record;
    EXPECT_TRUE(c.flag);
    EXPECT_EQ(c.small, 255);
    EXPECT_EQ(c.number, -7);
    EXPECT_EQ(c.big, int64_t{1} << 40);
    EXPECT_EQ(c.ratio, 0.5f);
    EXPECT_EQ(c.text, "12");
    EXPECT_EQ(c.mode, Mode::On);
    EXPECT_EQ(c.list, (std::vector<int>{3, 4}));
    EXPECT_EQ(c.point.z, 3.0f);
    EXPECT_EQ(c.target.Get(), &t);
    EXPECT_EQ(c.part.label, "p");
    ASSERT_EQ(c.parts.size(), 2u);
    EXPECT_EQ(c.parts[1].count, 2);
    EXPECT_EQ(c.parts[1].label, "b");
    // Reads the values back through Lua: the enum appears as its number 1, list[2] is 4 and
    // point.y is 2.
    EXPECT_EQ(
        Run("return table.concat({tostring(r.flag), r.small, r.big, r.text, r.mode, r.list[2], r.point.y,\n"
            "tostring(r.target == t), r.part.label, #r.parts, r.parts[2].label}, ',')"),
        "true,255,1099511627776,12,1,4,2,true,p,2,b");
    // Changing x on the copy leaves the record at 1; a script has to assign the whole point back
    // to change it.
    EXPECT_EQ(Run("local v = r.point v.x = 9 return r.point.x"), "1");  // values cross as copies
    EXPECT_EQ(Run("r.target = nil return tostring(r.target)"), "nil");
}

TEST_F(FieldMembersTest, HiddenFieldsAreUnseenAndExplicitMembersWin) {
    // A hidden field behaves like an unknown one: it reads as nil and refuses writes.
    EXPECT_EQ(Run("return tostring(r.secret)"), "nil");
    EXPECT_NE(Run("r.secret = 1").find("has no writable member 'secret'"), std::string::npos);
    EXPECT_EQ(Run("r.level = 4 return r.level"), "4");
    // One call shows that the assignment went through the bound setter and that reading the value
    // did not.
    EXPECT_EQ(record->levelSets, 1);
}

TEST_F(FieldMembersTest, WrongValuesNameTheFieldAndChangeNothing) {
    // Starting values that differ from the defaults, so that a failed assignment which cleared or
    // partly wrote a field would show.
    record->number = 5;
    record->part = {3, "kept"};
    record->list = {1};
    // 2^63 is one above the largest int64_t. The part with both label and nope mixes a valid field
    // with an unknown one, and must be refused whole: the label stays "kept", not "new".
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"r.flag = 0", "bad value for 'Tests.Record.flag' (boolean expected, got number)"},
        {"r.small = 256", "bad value for 'Tests.Record.small' (integer in 0..255 expected, got 256)"},
        {"r.number = 2.5", "bad value for 'Tests.Record.number' (integer expected, got 2.5)"},
        {"r.number = 0/0", "bad value for 'Tests.Record.number' (integer expected, got nan)"},
        {"r.big = 2^63",
         "(integer in -9223372036854775808..9223372036854775807 expected, got 9.223372036854776e+18)"},
        {"r.text = nil", "bad value for 'Tests.Record.text' (string expected, got nil)"},
        {"r.mode = 'On'", "bad value for 'Tests.Record.mode' (number expected, got string)"},
        {"r.list = {1, 'x'}", "bad value for 'Tests.Record.list' (element 2: number expected, got string)"},
        {"r.point = nil", "bad value for 'Tests.Record.point' (Vector3 expected, got nil)"},
        {"r.target = Vector3.zero",
         "bad value for 'Tests.Record.target' (Tests.Target expected, got Vector3)"},
        {"r.target = r", "bad value for 'Tests.Record.target' (Tests.Target expected, got Tests.Record)"},
        {"r.part = {count = 'x'}",
         "bad value for 'Tests.Record.part' (field 'count': number expected, got string)"},
        {"r.part = {label = 'new', nope = 1}", "(a field of Tests.Part expected, got 'nope')"},
        {"r.parts = {{count = 1}, 5}",
         "bad value for 'Tests.Record.parts' (element 2: table expected, got number)"},
    };
    for (const auto& c : cases) {
        std::string got = Run(c.code);
        EXPECT_NE(got.find(c.error), std::string::npos) << c.code << "\n-> " << got;
    }
    EXPECT_EQ(record->number, 5);
    EXPECT_EQ(record->part.label, "kept");
    EXPECT_EQ(record->list, (std::vector<int>{1}));
}

TEST_F(FieldMembersTest, DerivedTypesOfAVisibleBaseAreSeenWithTheirFields) {
    Settings s;
    // Passed as a plain Object pointer, so the VM has to find the actual type, Settings, for url
    // to be reachable. In the snippet, the match on the type name guards the result: if it failed,
    // nil would come back instead of the address.
    vm.SetGlobal("s", static_cast<Object*>(&s));
    EXPECT_EQ(Run("s.url = s.url .. '/b' return tostring(s):match('^Tests.Settings') and s.url"),
              "http://a/b");
    EXPECT_EQ(s.url, "http://a/b");
}

TEST_F(FieldMembersTest, BindFieldOfARegisteredFieldIsASecondDeclaration) {
    // An explicit Property may take over a registered field, as level does, but binding number
    // again with Field throws.
    EXPECT_THROW(Bind<Record>(types).Field("number", &Record::number), std::logic_error);
}

}  // namespace
}  // namespace Engine::Script

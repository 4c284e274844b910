/*
 * Registers a small family of types and uses their TypeInfo to write objects to JSON, read them
 * back, copy them and create them by name. The registry is one process-wide instance, so the tests
 * share its contents and registration has to be repeatable. Reading is strict: a bad value raises
 * FieldError with the path to it. The class hierarchy is laid out so that base and interface
 * pointers matter when fields are reached or objects are created.
 */
#include "engine/types/type_registry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/types/serialized_type.h"

namespace Engine {
namespace {

enum class Mode { Off = 0, Slow = 1, Fast = 2 };

// Not registered as a type, yet usable as a field: its three floats are stored as a JSON array of
// three numbers instead of an object with names.
struct Point {
    float x = 0, y = 0, z = 0;
};

struct Inner {
    int count = 0;
    std::string label;
};

// Holds one field for each kind of value the tests put through JSON: scalars, text, an enum,
// lists, a nested registered type, a list of those, a plain struct and a type reference.
struct Record {
    bool flag = false;
    int number = 0;
    int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::Off;
    std::vector<int> list;
    std::vector<std::string> names;
    Inner inner;
    std::vector<Inner> inners;
    Point point;
    SerializedType impl;
};

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};
class IOther {
public:
    virtual ~IOther() = default;
};

// Comes first among the bases of GreeterBase, so the IGreeter part does not sit at the start of
// the object. Treating the object's address as an IGreeter pointer without adjusting it would
// break the virtual call.
struct Padding {
    virtual ~Padding() = default;
    double pad = 1;
};
struct GreeterBase : Padding, IGreeter {
    std::string word = "base";
    std::string Greet() const override { return word; }
};
struct LoudGreeter : GreeterBase {
    int volume = 3;
};

// The strings given here are the names used in JSON and in lookups, so changing one breaks the
// expectations below. The base type is registered before the derived type that names it, and
// IGreeter is declared on the base alone.
void RegisterTestTypes(TypeRegistry& r) {
    r.RegisterEnum<Mode>("Tests.Mode").Value("Off", Mode::Off).Value("Slow", Mode::Slow).Value("Fast", Mode::Fast);
    r.Register<Inner>("Tests.Inner").Field("count", &Inner::count).Field("label", &Inner::label);
    r.Register<Record>("Tests.Record")
        .Field("flag", &Record::flag)
        .Field("number", &Record::number)
        .Field("big", &Record::big)
        .Field("ratio", &Record::ratio)
        .Field("precise", &Record::precise)
        .Field("text", &Record::text)
        .Field("mode", &Record::mode)
        .Field("list", &Record::list)
        .Field("names", &Record::names)
        .Field("inner", &Record::inner)
        .Field("inners", &Record::inners)
        .Field("point", &Record::point)
        .Field("impl", &Record::impl);
    r.Register<GreeterBase>("Tests.Greeting.GreeterBase").Field("word", &GreeterBase::word).Implements<IGreeter>();
    r.Register<LoudGreeter, GreeterBase>("Tests.Greeting.LoudGreeter").Field("volume", &LoudGreeter::volume);
}

class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(registry); }
    // A reference to the shared instance, not a registry per test, so types registered by one test
    // are still there for the next.
    TypeRegistry& registry = TypeRegistry::Instance();
    ReadContext read;
    WriteContext write;
};

TEST_F(TypeRegistryTest, FieldsRoundTripThroughJson) {
    Record r;
    r.flag = true;
    r.number = -42;
    // 2 to the power of 40 does not fit in 32 bits, so a field narrowed on the way through would
    // fail the comparison.
    r.big = int64_t{1} << 40;
    r.ratio = 0.25f;
    r.precise = 1.0 / 3.0;
    r.text = "héllo";
    r.mode = Mode::Fast;
    r.list = {1, 2, 3};
    r.names = {"a", "b"};
    r.inner = {7, "seven"};
    r.inners = {{1, "one"}, {2, "two"}};
    r.point = {1.5f, -2, 3};
    r.impl = SerializedType("Kestrune", "Tests.Greeting.LoudGreeter");

    const TypeInfo& type = *registry.Of<Record>();
    nlohmann::json j = type.WriteFields(&r, write);
    EXPECT_EQ(j["mode"], "Fast");
    EXPECT_EQ(j["point"], nlohmann::json::parse("[1.5,-2.0,3.0]"));
    EXPECT_EQ(j["inner"], nlohmann::json::parse(R"({"count":7,"label":"seven"})"));
    EXPECT_EQ(j["impl"], nlohmann::json::parse(R"({"m_AssemblyName":"Kestrune","m_ClassName":"Tests.Greeting.LoudGreeter"})"));

    Record back;
    // Going through dump and parse tests the actual text, not just the in-memory JSON tree.
    type.ReadFields(nlohmann::json::parse(j.dump()), &back, read);
    // Record has no equality operator, so the copy is written out again and the two JSON trees are
    // compared.
    EXPECT_EQ(type.WriteFields(&back, write), j);
    EXPECT_EQ(back.impl.Value(), registry.Of<LoudGreeter>());
}

TEST_F(TypeRegistryTest, NonFiniteFloatsRoundTrip) {
    Record r;
    r.ratio = std::numeric_limits<float>::infinity();
    // JSON has no literal for NaN or infinity, and nlohmann::json dumps both as null, so the
    // writer must encode them in a form the reader can tell apart.
    r.precise = std::nan("");
    const TypeInfo& type = *registry.Of<Record>();
    nlohmann::json j = type.WriteFields(&r, write);
    Record back;
    type.ReadFields(nlohmann::json::parse(j.dump()), &back, read);
    EXPECT_TRUE(std::isinf(back.ratio));
    EXPECT_TRUE(std::isnan(back.precise));
}

TEST_F(TypeRegistryTest, EnumsReadNamesAndNumbers) {
    Record r;
    // Enums are written by name, but a number is accepted as well: 1 is the value registered as
    // Slow.
    registry.Of<Record>()->ReadFields(nlohmann::json::parse(R"({"mode": 1})"), &r, read);
    EXPECT_EQ(r.mode, Mode::Slow);
}

// The path must match exactly, while the message only has to contain the given text, so wording
// around it may change.
struct BadField {
    const char* json;
    const char* path;
    const char* message;
};

class TypeRegistryBadFieldTest : public TypeRegistryTest, public ::testing::WithParamInterface<BadField> {};

// The starting values show what a failed read leaves behind. For {"count": 2, "label": 3} the
// count is valid, yet it must stay 5, because a nested object or list is replaced only once all of
// it has been read. Nothing is checked here about top-level fields read before the error.
TEST_P(TypeRegistryBadFieldTest, NamesThePathAndLeavesNestedValuesIntact) {
    Record r;
    r.list = {9};
    r.inner = {5, "keep"};
    try {
        registry.Of<Record>()->ReadFields(nlohmann::json::parse(GetParam().json), &r, read);
        FAIL() << "no error for " << GetParam().json;
    } catch (const FieldError& e) {
        EXPECT_EQ(e.Path(), GetParam().path);
        EXPECT_NE(e.Message().find(GetParam().message), std::string::npos) << e.Message();
    }
    EXPECT_EQ(r.list, std::vector<int>{9});
    EXPECT_EQ(r.inner.label, "keep");
    EXPECT_EQ(r.inner.count, 5);
}

// Paths use slashes and zero-based indices, so /inners/1/count is the second element. The
// out-of-range row uses 10000000000, beyond the 2147483647 that a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeRegistryBadFieldTest,
    ::testing::Values(BadField{R"({"number": "7"})", "/number", "expected an integer, found a string"},
                      BadField{R"({"number": 1.5})", "/number", "expected an integer"},
                      BadField{R"({"number": 10000000000})", "/number", "out of range"},
                      BadField{R"({"flag": 1})", "/flag", "expected a boolean"},
                      BadField{R"({"list": [1, 2, "x"]})", "/list/2", "expected an integer"},
                      BadField{R"({"inner": {"count": 2, "label": 3}})", "/inner/label", "expected a string"},
                      BadField{R"({"inner": {"colour": 1}})", "/inner/colour", "no field \"colour\""},
                      BadField{R"({"inners": [{"count": 1}, {"count": true}]})", "/inners/1/count", "expected an integer"},
                      BadField{R"({"mode": "Medium"})", "/mode", "unknown enum value"},
                      BadField{R"({"point": [1, 2]})", "/point", "array of 3 numbers"},
                      BadField{R"({"impl": {"m_ClassName": 5}})", "/impl/m_ClassName", "expected a string"},
                      BadField{R"({"nope": 1})", "/nope", "has no field \"nope\""}));

TEST_F(TypeRegistryTest, FindsByFullAndShortNameAndBaseChain) {
    const TypeInfo* loud = registry.Find("Tests.Greeting.LoudGreeter");
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(registry.Find("LoudGreeter"), loud);
    EXPECT_EQ(registry.Find("Tests.Nothing"), nullptr);
    EXPECT_TRUE(loud->IsA(*registry.Of<GreeterBase>()));
    EXPECT_FALSE(registry.Of<GreeterBase>()->IsA(*loud));
    EXPECT_FALSE(loud->IsA(*registry.Of<Record>()));

    // Base fields come first, so "word" from GreeterBase precedes "volume". The size is asserted
    // before indexing, since a shorter list would be read out of bounds.
    auto fields = loud->AllFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].first->name, "word");
    EXPECT_EQ(fields[1].first->name, "volume");
}

TEST_F(TypeRegistryTest, RegisteringAgainChangesNothing) {
    size_t count = registry.Types().size();
    // SetUp has already registered these types, so this is at least the second time. Record must
    // keep its 13 fields, not gain a second set, and giving a known C++ type a new name is a
    // logic_error.
    RegisterTestTypes(registry);
    EXPECT_EQ(registry.Types().size(), count);
    EXPECT_EQ(registry.Of<Record>()->fields.size(), 13u);
    EXPECT_THROW(registry.Register<Inner>("Tests.Renamed"), std::logic_error);
}

TEST_F(TypeRegistryTest, BaseFieldsReachTheBasePartOfTheObject) {
    LoudGreeter g;
    const TypeInfo& type = *registry.Of<LoudGreeter>();
    // One call fills both the field declared on GreeterBase and the one on LoudGreeter. The
    // unregistered pad in front of them must keep its 1, which would change if a field were
    // written at the wrong offset.
    type.ReadFields(nlohmann::json::parse(R"({"word": "hi", "volume": 11})"), &g, read);
    EXPECT_EQ(g.word, "hi");
    EXPECT_EQ(g.volume, 11);
    EXPECT_EQ(g.pad, 1);

    LoudGreeter copy;
    type.CopyFields(&g, &copy, RefRemap{});
    EXPECT_EQ(copy.word, "hi");
    EXPECT_EQ(copy.volume, 11);
}

TEST_F(TypeRegistryTest, CreateSharedGivesTheInterfaceOfTheNamedType) {
    std::string error;
    auto greeter = registry.CreateShared<IGreeter>("Tests.Greeting.LoudGreeter", &error);
    ASSERT_NE(greeter, nullptr) << error;
    // The call goes through the interface pointer, so it works only if that pointer was adjusted
    // to the IGreeter part. LoudGreeter gets the interface from its registered base.
    EXPECT_EQ(greeter->Greet(), "base");
    EXPECT_NE(dynamic_cast<LoudGreeter*>(greeter.get()), nullptr);
}

TEST_F(TypeRegistryTest, CreateSharedRefusesUnknownAndUnrelatedTypes) {
    std::string error;
    // A refusal returns null and explains itself through error instead of throwing. An unknown
    // name and a type lacking the interface give different messages.
    EXPECT_EQ(registry.CreateShared<IGreeter>("Tests.Missing", &error), nullptr);
    EXPECT_NE(error.find("unknown type \"Tests.Missing\""), std::string::npos);
    EXPECT_EQ(registry.CreateShared<IOther>("Tests.Greeting.LoudGreeter", &error), nullptr);
    EXPECT_NE(error.find("does not implement"), std::string::npos);
    EXPECT_EQ(registry.CreateShared<IGreeter>("Tests.Record", &error), nullptr);
}

TEST_F(TypeRegistryTest, SerializedTypeResolvesThroughTheRegistry) {
    EXPECT_EQ(SerializedType("Kestrune", "").Value(), nullptr);
    EXPECT_EQ(SerializedType("", "Tests.Record").Value(), nullptr);
    EXPECT_EQ(SerializedType("Elsewhere", "Tests.Record").Value(), nullptr);
    EXPECT_EQ(SerializedType("Kestrune", "Tests.Missing").Value(), nullptr);
    // Extra parts after the comma in the assembly name do not prevent a match, whereas a different
    // assembly name above yields null even for a registered class.
    EXPECT_EQ(SerializedType("Kestrune, Version=1.0.0.0, Culture=neutral", "Tests.Record").Value(), registry.Of<Record>());
    EXPECT_EQ(SerializedType().ToString(), "<none>");

    SerializedType t;
    // Setting from a TypeInfo fills in both names, so the reference can be saved as text and
    // resolved again later; setting null clears the class name.
    t.SetValue(registry.Of<LoudGreeter>());
    EXPECT_EQ(t.AssemblyName(), "Kestrune");
    EXPECT_EQ(t.ClassName(), "Tests.Greeting.LoudGreeter");
    EXPECT_EQ(t.ToString(), "Tests.Greeting.LoudGreeter");
    t.SetValue(nullptr);
    EXPECT_TRUE(t.ClassName().empty());
    EXPECT_EQ(t.Value(), nullptr);
}

}  // namespace
}  // namespace Engine

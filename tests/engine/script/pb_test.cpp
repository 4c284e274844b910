/*
 * Checks the Lua pb module by encoding tables to protobuf bytes, decoding them again and comparing
 * the fields as text. The schema is assembled in C++ through protobuf's descriptor classes,
 * serialized and handed to Lua as a global, where SetUp loads it before each test body. Globals
 * such as pb, schema and r stay in the fixture's VM, so one chunk can decode a message and later
 * chunks can inspect it. Failures are compared through the message of the ScriptError they raise.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>

#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"

namespace Engine::Script {
namespace {

namespace gp = google::protobuf;

// game.proto: enum Kind { NONE = 0; HERO = 1; }  message Item { int32 id = 1; string name = 2; }
// message Role { string name = 1; int64 uid = 2; Kind kind = 3; repeated Item items = 4;
//                repeated uint32 tags = 5; Item main = 6; bytes blob = 7; double hp = 8; bool alive = 9;
//                map<string, int32> stats = 10; }
std::string DescriptorSet() {
    gp::FileDescriptorSet set;
    gp::FileDescriptorProto* file = set.add_file();
    file->set_name("game.proto");
    file->set_package("game");
    // With proto3, plain scalar fields have no presence: zero values are left off the wire and
    // read back as defaults, which the defaults test relies on.
    file->set_syntax("proto3");
    gp::EnumDescriptorProto* kind = file->add_enum_type();
    kind->set_name("Kind");
    auto* v0 = kind->add_value();
    v0->set_name("NONE");
    v0->set_number(0);
    auto* v1 = kind->add_value();
    v1->set_name("HERO");
    v1->set_number(1);
    using F = gp::FieldDescriptorProto;
    // Enum and message fields need typeName; its leading dot marks a fully qualified name, so no
    // scope search takes place.
    auto field = [](gp::DescriptorProto* m, const char* name, int n, F::Type t, F::Label l = F::LABEL_OPTIONAL,
                    const char* typeName = nullptr) {
        F* f = m->add_field();
        f->set_name(name);
        f->set_number(n);
        f->set_type(t);
        f->set_label(l);
        if (typeName) f->set_type_name(typeName);
    };
    gp::DescriptorProto* item = file->add_message_type();
    item->set_name("Item");
    field(item, "id", 1, F::TYPE_INT32);
    field(item, "name", 2, F::TYPE_STRING);
    gp::DescriptorProto* role = file->add_message_type();
    role->set_name("Role");
    field(role, "name", 1, F::TYPE_STRING);
    field(role, "uid", 2, F::TYPE_INT64);
    field(role, "kind", 3, F::TYPE_ENUM, F::LABEL_OPTIONAL, ".game.Kind");
    field(role, "items", 4, F::TYPE_MESSAGE, F::LABEL_REPEATED, ".game.Item");
    field(role, "tags", 5, F::TYPE_UINT32, F::LABEL_REPEATED);
    field(role, "main", 6, F::TYPE_MESSAGE, F::LABEL_OPTIONAL, ".game.Item");
    field(role, "blob", 7, F::TYPE_BYTES);
    field(role, "hp", 8, F::TYPE_DOUBLE);
    field(role, "alive", 9, F::TYPE_BOOL);
    // On the wire a map is a repeated nested message holding key 1 and value 2. Protobuf expects
    // the entry to carry the map_entry option and a name derived from the field, so "stats" needs
    // "StatsEntry".
    gp::DescriptorProto* entry = role->add_nested_type();
    entry->set_name("StatsEntry");
    entry->mutable_options()->set_map_entry(true);
    field(entry, "key", 1, F::TYPE_STRING);
    field(entry, "value", 2, F::TYPE_INT32);
    field(role, "stats", 10, F::TYPE_MESSAGE, F::LABEL_REPEATED, ".game.Role.StatsEntry");
    return set.SerializeAsString();
}

class PbTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string set = DescriptorSet();
        vm.SetGlobal("schema", Bytes(set.begin(), set.end()));
        // The assert turns a rejected schema into a ScriptError here, before a test body can fail
        // in a more confusing way.
        vm.DoString("pb = require('pb') assert(pb.load(schema))");
    }
    std::string Run(const std::string& code) { return vm.DoString(code).at(0).ToString(); }
    // A chunk that succeeds yields "no error", which matches none of the expected fragments and so
    // fails the check with a readable text.
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const ScriptError& e) {
            return e.Message();
        }
        return "no error";
    }
    LuaVM vm;
};

TEST_F(PbTest, RoundTrip) {
    // The uid is 2^53 + 1, the first integer a Lua double cannot hold, so it has to travel as an
    // int64 box to keep its last digit. The name and the blob contain zero bytes to show that
    // strings are not cut at the first one.
    vm.DoString(R"(
        local bytes = pb.encode('game.Role', {
            name = 'Ann\0x', uid = int64.new('9007199254740993'), kind = 'HERO',
            items = { { id = 1, name = 'sword' }, { id = 2 } }, tags = { 7, 8, 9 },
            main = { id = 5 }, blob = '\0\1\2', hp = 12.5, alive = true, stats = { str = 4, dex = 6 } })
        r = pb.decode('game.Role', bytes))");
    // The explicit length 5 is needed because building the string from the literal alone would
    // stop at the embedded zero.
    EXPECT_EQ(Run("return r.name"), std::string("Ann\0x", 5));
    EXPECT_EQ(Run("return tostring(r.uid)"), "9007199254740993");
    EXPECT_EQ(Run("return r.kind"), "HERO");
    // The parts are the count 2, "sword", id 2 and an empty string, since the second item was
    // encoded without a name.
    EXPECT_EQ(Run("return #r.items .. r.items[1].name .. r.items[2].id .. r.items[2].name"), "2sword2");
    EXPECT_EQ(Run("return table.concat(r.tags, ',')"), "7,8,9");
    EXPECT_EQ(Run("return r.main.id"), "5");
    EXPECT_EQ(Run("return #r.blob"), "3");
    EXPECT_EQ(Run("return r.hp"), "12.5");
    EXPECT_EQ(Run("return tostring(r.alive)"), "true");
    EXPECT_EQ(Run("return r.stats.str + r.stats.dex"), "10");
}

TEST_F(PbTest, DefaultsAndAbsentMessages) {
    vm.DoString("r = pb.decode('game.Role', pb.encode('game.Role', { kind = 1 }))");
    EXPECT_EQ(Run("return r.kind"), "HERO");  // numbers are accepted for enums
    // The unset name adds nothing, the unset uid adds 0 and the unset bool adds false, giving
    // "0false".
    EXPECT_EQ(Run("return r.name .. r.uid .. tostring(r.alive)"), "0false");
    // An absent message field decodes to nil, while an absent repeated field is still a table, of
    // length 0.
    EXPECT_EQ(Run("return tostring(r.main) .. #r.items"), "nil0");
    EXPECT_EQ(Run("return #pb.encode('game.Role', {})"), "0");
}

TEST_F(PbTest, Errors) {
    // Each message is a fragment searched for in the full error text. The numeric cases sit just
    // outside their ranges: 2^31 is one above the int32 maximum. Three bytes of 255 form a varint
    // whose continuation bit never clears, so decoding runs out of input.
    struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"pb.encode('game.Nope', {})", "unknown message type 'game.Nope'"},
        {"pb.decode('game.Nope', '')", "unknown message type 'game.Nope'"},
        {"pb.encode('game.Role', { bogus = 1 })", "unknown field 'bogus' in message 'game.Role'"},
        {"pb.encode('game.Role', { name = 5 })", "field 'game.Role.name' expects a string, got number"},
        {"pb.encode('game.Role', { kind = 'VILLAIN' })", "'VILLAIN' is not a value of enum 'game.Kind'"},
        {"pb.encode('game.Role', { items = 3 })", "expects an array"},
        {"pb.encode('game.Role', { tags = { -1 } })", "field 'game.Role.tags' expects an integer in 0..4294967295, got -1"},
        {"pb.encode('game.Role', { main = { id = 2^31 } })", "expects an integer in -2147483648..2147483647, got 2147483648"},
        {"pb.encode('game.Role', { main = { id = 1.5 } })", "expects an integer in -2147483648..2147483647, got 1.5"},
        {"pb.encode('game.Role', { uid = 2^63 })", "field 'game.Role.uid' expects an integer in"},
        {"pb.encode('game.Role', { kind = 2^32 })", "expects an integer in -2147483648..2147483647"},
        {"pb.encode('game.Role', { [1] = 3 })", "non-string key"},
        {"pb.encode('game.Role', 'x')", "table expected"},
        {"pb.decode('game.Role', '\\255\\255\\255')", "malformed bytes for message 'game.Role'"},
        {"pb.load('\\255garbage')", "malformed descriptor set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_NE(ErrorOf(c.code).find(c.message), std::string::npos) << ErrorOf(c.code);
    }
}

// SetUp has already loaded the same schema into this VM, so this call is the second load.
TEST_F(PbTest, LoadingTwiceIsHarmless) { EXPECT_EQ(Run("return tostring(pb.load(schema))"), "true"); }

}  // namespace
}  // namespace Engine::Script

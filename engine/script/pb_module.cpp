// The "pb" module over libprotobuf dynamic messages:
//   pb.load(descriptor_set_bytes) -> true       serialized FileDescriptorSet
//   pb.encode(type_name, table)   -> bytes
//   pb.decode(type_name, bytes)   -> table
// Tables: fields by name, repeated fields as arrays, maps as tables, nested messages as tables,
// enums as names (encode also takes numbers), 64-bit integers as in int64.h, bytes as strings.
// Decoding fills every singular scalar field (defaults included) and only present messages.
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <fmt/format.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include "engine/script/call.h"
#include "engine/script/int64.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/modules.h"
#include "engine/script/stack.h"

namespace Engine::Script {
namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

// Registry name of the metatable whose __gc frees the State.
constexpr const char* kStateMeta = "Engine.Script.pb";
// The outermost message has depth 0 and the tests are depth > kMaxDepth, so 64 levels may nest
// below it and the 65th throws. This bounds the C++ recursion both ways; a table that contains
// itself under a recursive message type would otherwise never end.
constexpr int kMaxDepth = 64;

// Gathers what the pool reports while it builds a file, so that Load can put the reasons into the
// exception it throws.
class Collector : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        // One bad file can give several errors; they are joined with "; " into a single line.
        if (!text.empty()) text += "; ";
        text += fmt::format("{}: {}: {}", file, element, message);
    }
    std::string text;
};

// Everything one opened module owns. The member order matters: pool holds pointers to database and
// errors, and factory one to pool, so each is built after what it uses and destroyed before it.
// Descriptors and message prototypes live in here, so no message may outlive its State.
struct State {
    gp::SimpleDescriptorDatabase database;
    Collector errors;
    gp::DescriptorPool pool{&database, &errors};
    gp::DynamicMessageFactory factory{&pool};
};

// Works only inside the closures made by OpenPbModule, which carry the State holder as upvalue 1.
State& StateOf(lua_State* L) { return **static_cast<State**>(lua_touserdata(L, lua_upvalueindex(1))); }

// Takes the full name with its package, such as "pkg.Item". The pool builds a file from the
// database on first demand; the returned descriptor belongs to the pool and stays valid as long as
// the State.
const gp::Descriptor& FindType(State& s, std::string_view name) {
    const gp::Descriptor* d = s.pool.FindMessageTypeByName(std::string(name));
    if (d == nullptr) throw std::runtime_error(fmt::format("pb: unknown message type '{}'", name));
    return *d;
}

// ---- Lua table -> message

void FillMessage(lua_State* L, int index, gp::Message& msg, int depth);

// Being noreturn lets callers end on it without a return value.
[[noreturn]] void BadValue(lua_State* L, int index, const FD& field, const char* expected) {
    throw std::runtime_error(fmt::format("pb.encode: field '{}' expects {}, got {}", field.full_name(), expected,
                                         luaL_typename(L, index)));
}

double Number(lua_State* L, int index, const FD& field) {
    // lua_type is tested because lua_isnumber would also accept numeric strings such as "12".
    if (lua_type(L, index) != LUA_TNUMBER) BadValue(L, index, field, "a number");
    return lua_tonumber(L, index);
}

// Integer fields take an integral number (or an int64 box) within the field's range: nothing wraps.
template <class I>
I IntegerValue(lua_State* L, int index, const FD& field) {
    constexpr bool kSigned = std::is_signed_v<I>;
    bool fits = false;
    // 64-bit types need their own checks: as a double, the int64 maximum rounds up to 2^63, so a
    // plain range test would let 2^63 through although it does not fit. The 32-bit limits are
    // exact as doubles: for int32, 2147483647 passes while 2147483648 and 1.5 fail.
    if constexpr (sizeof(I) == 8) fits = kSigned ? FitsInt64(L, index) : FitsUInt64(L, index);
    else fits = FitsInteger(L, index, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
    if (!fits) {
        // Separates a wrong type from a right type with an unusable value, so that the second
        // error can name the range.
        if (lua_type(L, index) != LUA_TNUMBER && !IsInt64(L, index)) BadValue(L, index, field, "an integer");
        const std::string got =
            lua_type(L, index) == LUA_TNUMBER ? NumberText(lua_tonumber(L, index)) : "a larger integer";
        throw std::runtime_error(fmt::format("pb.encode: field '{}' expects an integer in {}..{}, got {}",
                                             field.full_name(), std::numeric_limits<I>::min(),
                                             std::numeric_limits<I>::max(), got));
    }
    if constexpr (sizeof(I) == 8) return kSigned ? CheckInt64(L, index) : CheckUInt64(L, index);
    else return static_cast<I>(lua_tonumber(L, index));
}

// A number is checked only against the int32 range, not against the values the enum declares. A
// name must match a declared value exactly.
int EnumNumber(lua_State* L, int index, const FD& field) {
    if (lua_type(L, index) == LUA_TNUMBER) return IntegerValue<int32_t>(L, index, field);
    if (lua_type(L, index) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* v = field.enum_type()->FindValueByName(lua_tostring(L, index));
        if (v == nullptr)
            throw std::runtime_error(fmt::format("pb.encode: '{}' is not a value of enum '{}'", lua_tostring(L, index),
                                                 field.enum_type()->full_name()));
        return v->number();
    }
    BadValue(L, index, field, "an enum name or number");
}

// Serves string and bytes fields alike, since both have CPPTYPE_STRING. The length comes from Lua,
// so embedded zero bytes survive. Numbers are refused, not converted.
std::string Text(lua_State* L, int index, const FD& field) {
    if (lua_type(L, index) != LUA_TSTRING) BadValue(L, index, field, "a string");
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
}

// Writes the Lua value at `index` into one field. A repeated field gets one more element per call,
// so the caller loops over the array; a singular field is overwritten. `index` must be absolute,
// because nested calls push onto the stack.
void SetOne(lua_State* L, int index, gp::Message& msg, const FD& field, int depth) {
    const gp::Reflection& r = *msg.GetReflection();
    bool rep = field.is_repeated();
    switch (field.cpp_type()) {
        case FD::CPPTYPE_INT32: {
            auto v = IntegerValue<int32_t>(L, index, field);
            rep ? r.AddInt32(&msg, &field, v) : r.SetInt32(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_UINT32: {
            auto v = IntegerValue<uint32_t>(L, index, field);
            rep ? r.AddUInt32(&msg, &field, v) : r.SetUInt32(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_INT64: {
            auto v = IntegerValue<int64_t>(L, index, field);
            rep ? r.AddInt64(&msg, &field, v) : r.SetInt64(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_UINT64: {
            auto v = IntegerValue<uint64_t>(L, index, field);
            rep ? r.AddUInt64(&msg, &field, v) : r.SetUInt64(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_DOUBLE: {
            double v = Number(L, index, field);
            rep ? r.AddDouble(&msg, &field, v) : r.SetDouble(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_FLOAT: {
            // Narrowing rounds to the nearest float, so 0.1 decodes later as about 0.100000001.
            auto v = static_cast<float>(Number(L, index, field));
            rep ? r.AddFloat(&msg, &field, v) : r.SetFloat(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_BOOL: {
            // lua_toboolean takes everything except nil and false as true, 0 included, so the type
            // is tested first.
            if (lua_type(L, index) != LUA_TBOOLEAN) BadValue(L, index, field, "a boolean");
            bool v = lua_toboolean(L, index) != 0;
            rep ? r.AddBool(&msg, &field, v) : r.SetBool(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_ENUM: {
            int v = EnumNumber(L, index, field);
            rep ? r.AddEnumValue(&msg, &field, v) : r.SetEnumValue(&msg, &field, v);
            break;
        }
        case FD::CPPTYPE_STRING: {
            std::string v = Text(L, index, field);
            rep ? r.AddString(&msg, &field, std::move(v)) : r.SetString(&msg, &field, std::move(v));
            break;
        }
        case FD::CPPTYPE_MESSAGE: {
            if (!lua_istable(L, index)) BadValue(L, index, field, "a table");
            // The submessage is owned by msg and filled in place. MutableMessage also marks the
            // field as present, so an empty table still encodes an empty message.
            gp::Message* sub = rep ? r.AddMessage(&msg, &field) : r.MutableMessage(&msg, &field);
            FillMessage(L, index, *sub, depth + 1);
            break;
        }
    }
}

// Protobuf represents a map as a repeated message with a key and a value field. For map<int32,
// string>, {[7] = "a"} adds one entry with key 7 and value "a". `index` must be absolute, as
// lua_next runs with the key already pushed.
void SetMapEntries(lua_State* L, int index, gp::Message& msg, const FD& field, int depth) {
    const gp::Reflection& r = *msg.GetReflection();
    const FD* keyField = field.message_type()->map_key();
    const FD* valueField = field.message_type()->map_value();
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        gp::Message* entry = r.AddMessage(&msg, &field);
        int top = lua_gettop(L);
        // lua_next leaves the key at top - 1 and the value at top. Neither entry field is
        // repeated, so SetOne sets them. The entry itself adds no depth; a message value gets
        // depth + 1 in SetOne.
        SetOne(L, top - 1, *entry, *keyField, depth);
        SetOne(L, top, *entry, *valueField, depth);
        // Only the value is popped; lua_next needs the key to go on.
        lua_pop(L, 1);
    }
}

// Walks the table, not the descriptor, so a field the table lacks stays unset and a key the type
// lacks is an error. It recurses through SetOne for nested messages and leaves the stack as it
// found it.
void FillMessage(lua_State* L, int index, gp::Message& msg, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("pb.encode: message nesting too deep");
    if (!lua_checkstack(L, 6)) throw std::runtime_error("pb.encode: out of stack space");
    const gp::Descriptor& type = *msg.GetDescriptor();
    // A negative index would point elsewhere once the key and value are pushed.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // This must come before lua_tostring, which turns a number key into a string in place and
        // so confuses the next lua_next.
        if (lua_type(L, -2) != LUA_TSTRING)
            throw std::runtime_error(fmt::format("pb.encode: message '{}' has a non-string key ({})",
                                                 type.full_name(), luaL_typename(L, -2)));
        const char* name = lua_tostring(L, -2);
        const FD* field = type.FindFieldByName(name);
        if (field == nullptr)
            throw std::runtime_error(fmt::format("pb.encode: unknown field '{}' in message '{}'", name, type.full_name()));
        int value = lua_gettop(L);
        if (field->is_map()) {
            if (!lua_istable(L, value)) BadValue(L, value, *field, "a table");
            SetMapEntries(L, value, msg, *field, depth);
        } else if (field->is_repeated()) {
            if (!lua_istable(L, value)) BadValue(L, value, *field, "an array");
            // Only elements 1..n are read; other keys in the table are ignored. A nil hole within
            // that range reaches SetOne and throws as a wrong type. An empty table adds nothing.
            size_t n = lua_objlen(L, value);
            for (size_t i = 1; i <= n; ++i) {
                lua_rawgeti(L, value, static_cast<int>(i));
                SetOne(L, lua_gettop(L), msg, *field, depth);
                lua_pop(L, 1);
            }
        } else {
            // Setting one member of a oneof clears the others, so a table should name at most one:
            // lua_next has no fixed order, and the last one visited wins.
            SetOne(L, value, msg, *field, depth);
        }
        lua_pop(L, 1);
    }
}

// ---- message -> Lua table

void PushMessage(lua_State* L, const gp::Message& msg, int depth);

// Pushes exactly one Lua value. `i` selects the element of a repeated field and is ignored for a
// singular one.
void PushValue(lua_State* L, const gp::Message& msg, const FD& field, int i, int depth) {
    const gp::Reflection& r = *msg.GetReflection();
    bool rep = field.is_repeated();
    switch (field.cpp_type()) {
        case FD::CPPTYPE_INT32: lua_pushnumber(L, rep ? r.GetRepeatedInt32(msg, &field, i) : r.GetInt32(msg, &field)); break;
        case FD::CPPTYPE_UINT32: lua_pushnumber(L, rep ? r.GetRepeatedUInt32(msg, &field, i) : r.GetUInt32(msg, &field)); break;
        // A Lua number is a double and exact only up to 2^53, so 64-bit values go through the
        // int64 helpers, while 32-bit ones can be pushed directly.
        case FD::CPPTYPE_INT64: PushInt64(L, rep ? r.GetRepeatedInt64(msg, &field, i) : r.GetInt64(msg, &field)); break;
        case FD::CPPTYPE_UINT64: PushUInt64(L, rep ? r.GetRepeatedUInt64(msg, &field, i) : r.GetUInt64(msg, &field)); break;
        case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r.GetRepeatedDouble(msg, &field, i) : r.GetDouble(msg, &field)); break;
        case FD::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r.GetRepeatedFloat(msg, &field, i) : r.GetFloat(msg, &field)); break;
        case FD::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r.GetRepeatedBool(msg, &field, i) : r.GetBool(msg, &field)); break;
        case FD::CPPTYPE_ENUM: {
            int v = rep ? r.GetRepeatedEnumValue(msg, &field, i) : r.GetEnumValue(msg, &field);
            // A number without a declared name, for instance from a newer schema, is pushed as it
            // is; EnumNumber accepts it again on encoding.
            const gp::EnumValueDescriptor* d = field.enum_type()->FindValueByNumber(v);
            if (d) lua_pushstring(L, d->name().c_str());
            else lua_pushnumber(L, v);
            break;
        }
        case FD::CPPTYPE_STRING: {
            // The reflection call may return a reference to scratch, so scratch has to live until
            // lua_pushlstring has copied the bytes.
            std::string scratch;
            const std::string& s = rep ? r.GetRepeatedStringReference(msg, &field, i, &scratch)
                                       : r.GetStringReference(msg, &field, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case FD::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r.GetRepeatedMessage(msg, &field, i) : r.GetMessage(msg, &field), depth + 1);
            break;
    }
}

// Leaves one new table on the stack. It walks the declared fields, so unknown fields in the bytes
// do not show up in the result.
void PushMessage(lua_State* L, const gp::Message& msg, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("pb.decode: message nesting too deep");
    if (!lua_checkstack(L, 6)) throw std::runtime_error("pb.decode: out of stack space");
    const gp::Descriptor& type = *msg.GetDescriptor();
    const gp::Reflection& r = *msg.GetReflection();
    lua_newtable(L);
    for (int f = 0; f < type.field_count(); ++f) {
        const FD& field = *type.field(f);
        if (field.is_map()) {
            lua_newtable(L);
            for (int i = 0; i < r.FieldSize(msg, &field); ++i) {
                const gp::Message& entry = r.GetRepeatedMessage(msg, &field, i);
                // Key and value are singular fields of the entry, hence index 0. lua_rawset takes
                // both off the stack.
                PushValue(L, entry, *field.message_type()->map_key(), 0, depth);
                PushValue(L, entry, *field.message_type()->map_value(), 0, depth);
                lua_rawset(L, -3);
            }
        } else if (field.is_repeated()) {
            int n = r.FieldSize(msg, &field);
            // An empty repeated field still yields an empty table, so scripts can loop over it
            // without a nil test. Elements move from 0-based to 1-based.
            lua_createtable(L, n, 0);
            for (int i = 0; i < n; ++i) {
                PushValue(L, msg, field, i, depth);
                lua_rawseti(L, -2, i + 1);
            }
        } else if (field.cpp_type() == FD::CPPTYPE_MESSAGE || field.real_containing_oneof() != nullptr) {
            // Nothing has been pushed yet, so skipping lua_setfield keeps the stack balanced.
            if (!r.HasField(msg, &field)) continue;
            PushValue(L, msg, field, 0, depth);
        } else {
            PushValue(L, msg, field, 0, depth);
        }
        lua_setfield(L, -2, field.name().c_str());
    }
}

// Runs in two passes: all files enter the database first, then the pool builds each. A file may
// therefore come before its imports in the set, since the pool fetches them from the database.
int Load(lua_State* L) {
    State& s = StateOf(L);
    std::string_view bytes = Get<std::string_view>(L, 1);
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw std::runtime_error("pb.load: malformed descriptor set");
    for (const gp::FileDescriptorProto& file : set.file()) {
        // Files are matched by name alone: one already loaded keeps its first content, so loading
        // the same set twice succeeds.
        gp::FileDescriptorProto existing;
        if (s.database.FindFileByName(file.name(), &existing)) continue;  // loaded before
        if (!s.database.Add(file)) throw std::runtime_error(fmt::format("pb.load: cannot add '{}'", file.name()));
    }
    for (const gp::FileDescriptorProto& file : set.file()) {
        // Cleared for each file so that the exception shows only the errors from building this
        // one.
        s.errors.text.clear();
        if (s.pool.FindFileByName(file.name()) == nullptr)
            throw std::runtime_error(fmt::format("pb.load: invalid schema '{}': {}", file.name(), s.errors.text));
    }
    lua_pushboolean(L, 1);
    return 1;
}

int Encode(lua_State* L) {
    State& s = StateOf(L);
    const gp::Descriptor& type = FindType(s, Get<std::string_view>(L, 1));
    if (!lua_istable(L, 2)) ThrowArgError(L, 2, "table");
    // The prototype belongs to the factory; New gives a separate message, which the unique_ptr
    // frees even when FillMessage throws.
    std::unique_ptr<gp::Message> msg(s.factory.GetPrototype(&type)->New());
    FillMessage(L, 2, *msg, 0);
    std::string out;
    // Fails when a proto2 required field is unset, at any level of nesting.
    if (!msg->SerializeToString(&out))
        throw std::runtime_error(fmt::format("pb.encode: cannot serialize '{}' (missing required fields: {})",
                                             type.full_name(), msg->InitializationErrorString()));
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int Decode(lua_State* L) {
    State& s = StateOf(L);
    const gp::Descriptor& type = FindType(s, Get<std::string_view>(L, 1));
    if (!lua_isstring(L, 2)) ThrowArgError(L, 2, "string");
    std::string_view bytes = Get<std::string_view>(L, 2);
    std::unique_ptr<gp::Message> msg(s.factory.GetPrototype(&type)->New());
    // Missing required fields fail here as well as broken wire data.
    if (!msg->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw std::runtime_error(fmt::format("pb.decode: malformed bytes for message '{}'", type.full_name()));
    PushMessage(L, *msg, 0);
    return 1;
}

// The holder may still contain null if opening failed before the State was made; deleting null
// does nothing.
int Collect(lua_State* L) {
    auto** s = static_cast<State**>(lua_touserdata(L, 1));
    delete *s;
    *s = nullptr;
    return 0;
}

}  // namespace

// Leaves the module table on the stack. Each call makes its own State, so types loaded through one
// module table are unknown to another.
int OpenPbModule(lua_State* L) {
    lua_newtable(L);
    // Lua owns only this pointer-sized holder. It is null when the metatable is attached, and the
    // State is created afterwards, so __gc never sees an uninitialised pointer.
    auto** holder = static_cast<State**>(lua_newuserdata(L, sizeof(State*)));
    *holder = nullptr;
    luaL_newmetatable(L, kStateMeta);
    lua_pushcfunction(L, Collect);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    *holder = new State();
    const luaL_Reg fns[] = {{"load", Guarded<Load>}, {"encode", Guarded<Encode>}, {"decode", Guarded<Decode>}};
    for (const auto& fn : fns) {
        // The three closures share the one holder as their upvalue, which keeps the State alive
        // while any of them is reachable. After lua_pushcclosure the stack is module, holder,
        // closure, so -3 is the module.
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, fn.func, 1);
        lua_setfield(L, -3, fn.name);
    }
    // Drops the holder and leaves the module table as the result.
    lua_pop(L, 1);
    return 1;
}

}  // namespace Engine::Script

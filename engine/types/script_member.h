#pragma once
// What scripts see of a registered type. Filled by the script binding layer (engine/script),
// stored in the type registry beside the type's other facts, and read when the Lua VM builds
// its class tables. Lua-free on purpose: the core does not depend on the VM.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace Engine {

enum class ScriptMemberKind : uint8_t {
    Method,          // instance method, called with a colon
    StaticMethod,    // called with a dot
    Property,        // instance property or public field (get and optional set)
    StaticProperty,  // static property or field
    Constructor,     // Class.New(...)
    Operator,        // metamethod name such as "__add", "__eq", "__tostring"
};

// One script-visible member. Overloads are several entries with the same name; the binding
// layer picks the first whose `accepts` says yes for the arguments on the stack.
struct ScriptMember {
    std::string name;
    ScriptMemberKind kind = ScriptMemberKind::Method;
    int arity = -1;  // number of script arguments (excluding self); -1 = variadic
    std::function<bool(lua_State*, int firstArg)> accepts;  // empty = accept on arity alone
    std::function<int(lua_State*)> call;                    // methods, constructors, operators
    std::function<int(lua_State*)> get;                     // properties
    std::function<int(lua_State*)> set;                     // properties; empty = read-only
    // Fast path for a name with one overload: a C function that runs `call`'s own callable
    // (found by `directTarget`, null once `call` holds another) with no overload scan, given the
    // binding layer's data for the name as its first upvalue.
    int (*direct)(lua_State*) = nullptr;
    const void* (*directTarget)(const std::function<int(lua_State*)>& call) = nullptr;
    bool dataField = false;  // a property over a data member the type registry does not know (Bind::Field)
    // For the generated script reference: the script types of the arguments (after the instance)
    // and of the result, as text. A registered class or enum appears as its C++ type's mangled
    // name between '\x01' marks, resolved against the registry by the reader.
    std::vector<std::string> params;
    std::string result;
};

// How instances of a type cross into scripts.
enum class ScriptHolding : uint8_t {
    None,         // not visible to scripts
    StaticOnly,   // a table of static members, no instances
    EngineRef,    // engine objects: userdata holding Ref<T>; destroyed reads as none
    Shared,       // framework objects shared by std::shared_ptr
    Value,        // copied value types (Vector3, Color, ...)
    Enum,         // a table of integers
};

struct ScriptClass {
    ScriptHolding holding = ScriptHolding::None;
    std::string table;  // dotted script table holding the class: "" = global, "Kestrune.Resource", ...
    std::vector<ScriptMember> members;
    std::vector<std::pair<std::string, int64_t>> enumValues;  // for ScriptHolding::Enum
    bool trivialValue = false;  // Value holding of a trivially destructible type: boxes need no finalizer
    // Registered types derived from this one that have no holding of their own are seen with
    // this one's holding (settings assets, for instance).
    bool derivedVisible = false;
    // Value holding: pushes a copy of a value of the type; reads the script value at an index
    // into one (throwing the binding layer's argument error, the value unchanged).
    void (*pushValue)(lua_State*, const void* value) = nullptr;
    void (*readValue)(lua_State*, int index, void* value) = nullptr;
};

}  // namespace Engine

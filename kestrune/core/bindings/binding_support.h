#pragma once
// Helpers shared by the script binding registrations of the core modules.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/script/bind.h"
#include "engine/script/lua_ref.h"
#include "engine/script/stack.h"
#include "engine/types/type_registry.h"

namespace Kestrune::Bindings {

// Registers T under fullName and returns true when its script members are still to be added
// (registrations run once per registry).
template <class T, class Base = void>
bool BeginBinding(Engine::TypeRegistry& registry, std::string_view fullName) {
    registry.Register<T, Base>(fullName);
    const Engine::TypeInfo& info = registry.Get<T>();
    return info.script.holding == Engine::ScriptHolding::None;
}

// Script strings as byte arrays.
inline std::span<const uint8_t> AsSpan(const Engine::Script::Bytes& bytes) { return {bytes.data(), bytes.size()}; }
inline Engine::Script::Bytes ToBytes(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The strings of a script array table (1..n); throws ArgError for a missing table or a non-string.
std::vector<std::string> ReadStringArray(const Engine::Script::LuaTable& table, std::string_view what);
std::vector<std::u16string> ReadUtf16Array(const Engine::Script::LuaTable& table, std::string_view what);

// A string array returned to scripts as a table 1..n.
struct StringArray {
    std::vector<std::string> items;
};

// Adds the static "Instance" (the MonoSingleton instance) to T's script class, keeping the
// members bound before; T becomes visible to scripts.
template <class T>
void BindInstance(Engine::TypeRegistry& registry) {
    for (const Engine::ScriptMember& m : registry.Get<T>().script.members)
        if (m.name == "Instance" && m.kind == Engine::ScriptMemberKind::StaticProperty) return;
    Engine::Script::Bind<T>(registry).StaticProperty("Instance", [] { return T::Instance(); });
}

template <class T, size_t N>
auto ToTuple(const std::array<T, N>& a) {
    return std::apply([](const auto&... v) { return std::make_tuple(v...); }, a);
}

}  // namespace Kestrune::Bindings

template <>
struct Engine::Script::Stack<Kestrune::Bindings::StringArray> {
    static constexpr const char* kScriptType = "string[]";
    static void Push(lua_State* L, const Kestrune::Bindings::StringArray& v) {
        lua_createtable(L, static_cast<int>(v.items.size()), 0);
        for (size_t i = 0; i < v.items.size(); ++i) {
            lua_pushlstring(L, v.items[i].data(), v.items[i].size());
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
};

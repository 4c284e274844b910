/*
 * Calls script functions in two steps: Prepare checks the request and pushes the function with its
 * arguments, then a protected call runs it. CallEx asks for no results, while InvokeEx collects
 * everything above the stack height Prepare recorded and then restores that height.
 */
#include "kestrune/core/lua/lua_extension.h"

#include <fmt/format.h>

#include "engine/log/debug.h"
#include "engine/script/call.h"

namespace Kestrune {
namespace {

// Pushes the function and the arguments; false (with the cause logged) when nothing is called.
bool Prepare(const Engine::Script::LuaFunction& fn, std::span<const LuaArg> args, lua_State*& L, int& base) {
    if (args.size() > LuaExtension::kMaxArgs) {
        Engine::Debug::LogError(fmt::format("a script function call with {} arguments was not made: at most {} are supported",
                                            args.size(), LuaExtension::kMaxArgs));
        return false;
    }
    // An empty reference is refused without a log line, unlike too many arguments.
    if (!fn.Valid()) return false;
    L = fn.State();
    base = lua_gettop(L);
    try {
        fn.Push(L);
        for (const LuaArg& a : args) a.Push(L);
    } catch (...) {
        // Drops whatever was pushed so far, so a failing argument leaves the caller's stack as it
        // was.
        lua_settop(L, base);
        throw;
    }
    return true;
}

}  // namespace

void LuaExtension::CallEx(const Engine::Script::LuaFunction& luaFunction, std::span<const LuaArg> args) {
    lua_State* L = nullptr;
    int base = 0;
    if (!Prepare(luaFunction, args, L, base)) return;
    Engine::Script::ProtectedCall(L, static_cast<int>(args.size()), 0);
}

std::optional<Engine::Script::LuaResults> LuaExtension::InvokeEx(const Engine::Script::LuaFunction& luaFunction,
                                                                 std::span<const LuaArg> args) {
    lua_State* L = nullptr;
    int base = 0;
    if (!Prepare(luaFunction, args, L, base)) return std::nullopt;
    Engine::Script::ProtectedCall(L, static_cast<int>(args.size()), LUA_MULTRET);
    Engine::Script::LuaResults results;
    // With LUA_MULTRET the count shows only in the stack top: base 3 and two results give the
    // indices 4 and 5.
    for (int i = base + 1; i <= lua_gettop(L); ++i) results.push_back(Engine::Script::LuaRef::FromStack(L, i));
    lua_settop(L, base);
    return results;
}

}  // namespace Kestrune

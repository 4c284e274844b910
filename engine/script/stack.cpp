#include "engine/script/stack.h"

#include <new>

#include <fmt/format.h>

#include "engine/script/call.h"

namespace Engine::Script {
namespace {

constexpr const char* kClosureMeta = "Engine.Script.closure";
using Closure = std::function<int(lua_State*)>;

int CollectClosure(lua_State* L) {
    static_cast<Closure*>(lua_touserdata(L, 1))->~Closure();
    return 0;
}

int CallClosure(lua_State* L) {
    auto* fn = static_cast<Closure*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = GuardedInvoke(L, *fn);
    if (n < 0) return lua_error(L);
    return n;
}

}  // namespace

void ThrowArgError(lua_State* L, int index, std::string_view expected) {
    throw ArgError(fmt::format("bad argument #{} ({} expected, got {})", index, expected, luaL_typename(L, index)));
}

void PushClosure(lua_State* L, std::function<int(lua_State*)> fn) {
    void* mem = lua_newuserdata(L, sizeof(Closure));
    new (mem) Closure(std::move(fn));
    if (luaL_newmetatable(L, kClosureMeta)) {
        lua_pushcfunction(L, CollectClosure);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallClosure, 1);
}

}  // namespace Engine::Script

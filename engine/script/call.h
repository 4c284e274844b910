#pragma once
// Protected calls into Lua and the guard that every lua_CFunction of the binding layer runs behind.
#include <functional>

struct lua_State;

namespace Engine::Script {

// Calls the function below `nargs` arguments on L's stack in protected mode. On success leaves
// `nresults` results (LUA_MULTRET: all). On a script error pops everything it pushed and throws
// ScriptError with the script's message and traceback.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// Registers the traceback handler of L's VM (once, at VM creation).
void InstallMessageHandler(lua_State* L);

// Runs `fn` catching every C++ exception. Returns fn's result count, or -1 with the error message
// pushed (the caller raises it with lua_error from a frame without live C++ objects).
int GuardedInvoke(lua_State* L, int (*fn)(lua_State*));
int GuardedInvoke(lua_State* L, const std::function<int(lua_State*)>& fn);

// lua_CFunction wrapper: C++ exceptions become Lua errors raised from a plain frame.
template <int (*Fn)(lua_State*)>
int Guarded(lua_State* L);

}  // namespace Engine::Script

#include "engine/script/lua_fwd.h"

namespace Engine::Script {
template <int (*Fn)(lua_State*)>
int Guarded(lua_State* L) {
    int n = GuardedInvoke(L, Fn);
    if (n < 0) return lua_error(L);
    return n;
}
}  // namespace Engine::Script

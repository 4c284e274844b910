/*
 * Opens the bundled C modules in a new state, either at once or on the first require. It needs the
 * standard libraries already open, since both ways write into the package library's tables.
 */
#include "engine/script/modules.h"

#include "engine/script/lua_fwd.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace Engine::Script {
namespace {

// Runs `open` and records its result as package.loaded[name] (and as a global when asked).
void Load(lua_State* L, const char* name, lua_CFunction open, bool global = false) {
    // _LOADED is the same table as package.loaded, so require finds the module without searching.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    // Unprotected: an error here is caught by the lua_cpcall around OpenAll.
    lua_call(L, 1, 1);
    if (global) {
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void Preload(lua_State* L, const char* name, lua_CFunction open) {
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_getfield(L, -1, "preload");
    // Only the opener is stored; require runs it on first use.
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

}  // namespace

void OpenModules(lua_State* L) {
    Load(L, "pb", OpenPbModule, true);
    Load(L, "struct", OpenStructModule, true);
    Load(L, "lpeg", luaopen_lpeg);
    Preload(L, "socket.core", luaopen_socket_core);
    Preload(L, "mime.core", luaopen_mime_core);
    Load(L, "cjson", luaopen_cjson);
    Load(L, "cjson.safe", luaopen_cjson_safe);
}

}  // namespace Engine::Script

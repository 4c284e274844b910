/*
 * Finds the Context of a lua_State through a pointer in the Lua registry, which the coroutines of
 * a VM share. Each thread remembers its last lookup.
 */
#include "engine/script/context.h"

#include <atomic>

#include "engine/script/lua_fwd.h"

namespace Engine::Script {
namespace {
// Only its address is used, as a registry key no other variable can share.
char contextKey;
thread_local lua_State* cachedState = nullptr;
thread_local Context* cachedContext = nullptr;
std::atomic<unsigned> generations{0};
}  // namespace

// Starts at 1, so 0 stays the mark of a Context without a generation.
unsigned Context::NextGeneration() { return ++generations; }

Context* Context::Of(lua_State* L) {
    if (L == cachedState) return cachedContext;
    lua_pushlightuserdata(L, &contextKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* ctx = static_cast<Context*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    cachedState = L;
    cachedContext = ctx;
    return ctx;
}

void Context::Attach(lua_State* L, Context* ctx) {
    lua_pushlightuserdata(L, &contextKey);
    lua_pushlightuserdata(L, ctx);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Of() may have cached null for L before this call.
    cachedState = nullptr;
    cachedContext = nullptr;
}

void Context::Detach(lua_State* L) {
    lua_pushlightuserdata(L, &contextKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    cachedState = nullptr;
    cachedContext = nullptr;
}

}  // namespace Engine::Script

/*
 * Keeps Lua values reachable from C++ through slots in the VM's registry. FromStack takes a slot,
 * copies of the reference share it through one Holder, and the last copy frees it. Reads push the
 * value onto the VM's stack, inspect it and pop it again. Each holder also shares the VM handle,
 * which is how a reference notices that the VM has closed.
 */
#include "engine/script/lua_ref.h"

#include "engine/script/context.h"
#include "engine/script/lua_fwd.h"

namespace Engine::Script {

LuaRef::Holder::~Holder() {
    // After a close the registry is gone, so only an open VM is touched; the two constants name no
    // slot that could be freed.
    if (vm && vm->Open() && ref != LUA_NOREF && ref != LUA_REFNIL) {
        vm->AssertThread();
        luaL_unref(vm->L, LUA_REGISTRYINDEX, ref);
    }
}

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    LuaRef r;
    if (lua_isnoneornil(L, index)) return r;
    Context* ctx = Context::Of(L);
    if (ctx == nullptr) return r;
    // luaL_ref pops what it stores, so a copy is pushed and the caller's value stays in place.
    lua_pushvalue(L, index);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    r.holder_ = std::make_shared<Holder>(ctx->handle, ref);
    return r;
}

bool LuaRef::Valid() const noexcept { return holder_ && holder_->vm && holder_->vm->Open(); }

lua_State* LuaRef::State() const noexcept { return Valid() ? holder_->vm->L : nullptr; }

int LuaRef::Type() const {
    if (!Valid()) return LUA_TNONE;
    lua_State* L = holder_->vm->L;
    Push(L);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

void LuaRef::Push(lua_State* L) const {
    if (!Valid()) {
        lua_pushnil(L);
        return;
    }
    holder_->vm->AssertThread();
    lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
}

bool LuaRef::operator==(const LuaRef& other) const {
    bool a = Valid(), b = other.Valid();
    if (!a || !b) return a == b;
    if (holder_ == other.holder_) return true;
    // Both values are pushed onto one stack below, which only works within a single VM.
    if (holder_->vm != other.holder_->vm) return false;
    lua_State* L = holder_->vm->L;
    Push(L);
    other.Push(L);
    bool eq = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return eq;
}

std::string LuaRef::ToString() const {
    if (!Valid()) return {};
    lua_State* L = holder_->vm->L;
    Push(L);
    size_t len = 0;
    // lua_tolstring turns a number into a string in place, which here changes only the pushed
    // copy. The text is copied to out before the pop, since afterwards it may be collected.
    const char* s = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tolstring(L, -1, &len)
                                                                                      : nullptr;
    std::string out = s ? std::string(s, len) : std::string();
    lua_pop(L, 1);
    return out;
}

LuaFunction LuaFunction::FromStack(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TFUNCTION) return {};
    return LuaFunction(LuaRef::FromStack(L, index));
}

// On success one value stays pushed, so callers take their base as the top minus one; on failure L
// and the stack are untouched.
bool LuaFunction::Prepare(lua_State*& L) const {
    if (!Valid()) return false;
    L = holder_->vm->L;
    holder_->vm->AssertThread();
    lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
    return true;
}

LuaTable LuaTable::FromStack(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return {};
    return LuaTable(LuaRef::FromStack(L, index));
}

LuaFunction LuaTable::GetFunction(std::string_view key) const {
    if (!Valid()) return {};
    lua_State* L = State();
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    LuaFunction f = LuaFunction::FromStack(L, -1);
    lua_pop(L, 2);
    return f;
}

size_t LuaTable::Length() const {
    if (!Valid()) return 0;
    lua_State* L = State();
    Push(L);
    size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
}

}  // namespace Engine::Script

/*
 * Calls Lua functions from C++, reads and writes table fields, and wraps callables of one side for
 * use by the other. A call pushes the function, then its arguments from left to right, runs it and
 * takes the results while they are still on the stack. If pushing an argument throws, the call
 * drops what it had pushed before passing the exception on.
 */
#pragma once
// Template definitions of LuaFunction / LuaTable and of C++ callables pushed as Lua functions.
#include <utility>

#include "engine/script/call.h"
#include "engine/script/script_error.h"
#include "engine/script/stack.h"

namespace Engine::Script {

template <class... A>
bool LuaFunction::Call(A&&... args) const {
    if (!holder_ || !holder_->vm || !holder_->vm->Open()) return false;
    lua_State* L = holder_->vm->L;
    holder_->vm->AssertThread();
    const CallFrame frame = BeginCall(L, holder_->vm->context);
    try {
        lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
        (Script::Push(L, std::forward<A>(args)), ...);
        FinishCall(L, frame, sizeof...(A));
    } catch (...) {
        // A failed push leaves the function and the earlier arguments behind; this drops them.
        lua_settop(L, frame.base);
        throw;
    }
    return true;
}

template <class... A>
LuaResults LuaFunction::CallResults(A&&... args) const {
    lua_State* L = nullptr;
    if (!Prepare(L)) return {};
    // Prepare has pushed the function, so base is the height before it. With a top of 4, base is
    // 3, and two results land at 4 and 5.
    int base = lua_gettop(L) - 1;
    try {
        (Script::Push(L, std::forward<A>(args)), ...);
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
    ProtectedCall(L, sizeof...(A), LUA_MULTRET);
    LuaResults results;
    int top = lua_gettop(L);
    results.reserve(top - base);
    // A nil result becomes an empty reference, so positions in the vector match the return
    // positions.
    for (int i = base + 1; i <= top; ++i) results.push_back(LuaRef::FromStack(L, i));
    lua_settop(L, base);
    return results;
}

template <class R, class... A>
R LuaFunction::Invoke(A&&... args) const {
    lua_State* L = nullptr;
    if (!Prepare(L)) throw ScriptError("attempt to call a released or closed function reference", "");
    int base = lua_gettop(L) - 1;
    try {
        (Script::Push(L, std::forward<A>(args)), ...);
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
    // Asking for exactly one result makes Lua pad with nil, so base + 1 exists even if the
    // function returned nothing.
    ProtectedCall(L, sizeof...(A), 1);
    try {
        // A callback that returns nothing where text or a flag is expected answers "" or false.
        if constexpr (std::is_same_v<R, bool> || std::is_same_v<R, std::string>) {
            if (lua_isnil(L, base + 1)) {
                lua_settop(L, base);
                return R{};
            }
        }
        R r = Get<R>(L, base + 1);
        lua_settop(L, base);
        return r;
    } catch (const std::exception& e) {
        lua_settop(L, base);
        throw ScriptError(std::string("bad result: ") + e.what(), "");
    }
}

template <class Sig>
std::function<Sig> LuaFunction::ToStdFunction() const {
    return Detail::Adapter<Sig>::Make(*this);
}

template <class T, class K>
T LuaTable::Get(const K& key) const {
    lua_State* L = State();
    if (L == nullptr) return T{};
    Push(L);
    Script::Push(L, key);
    lua_rawget(L, -2);
    try {
        T v = Script::Get<T>(L, lua_gettop(L));
        lua_pop(L, 2);
        return v;
    } catch (...) {
        lua_pop(L, 2);
        throw;
    }
}

template <class K, class V>
void LuaTable::Set(const K& key, const V& value) const {
    lua_State* L = State();
    if (L == nullptr) return;
    int base = lua_gettop(L);
    Push(L);
    try {
        Script::Push(L, key);
        Script::Push(L, value);
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
    // Raw, so __newindex does not run; it pops key and value, leaving the table for lua_pop.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

template <class R, class... A>
void Stack<std::function<R(A...)>>::Push(lua_State* L, const Fn& fn) {
    if (!fn) {
        lua_pushnil(L);
        return;
    }
    // The closure holds its own copy of fn, so it does not depend on the caller's object.
    PushClosure(L, [fn](lua_State* S) { return CallWithArgs<R, A...>(S, 1, fn); });
}

namespace Detail {
template <class R, class... A>
struct Adapter<R(A...)> {
    static std::function<R(A...)> Make(LuaFunction f) {
        // The captured reference keeps the registry slot in use as long as the std::function
        // lives.
        return [f = std::move(f)](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                f.Call(std::forward<A>(args)...);
            } else {
                // Invoke throws on an invalid reference, so validity is tested first; Call just
                // returns false.
                if (!f.Valid()) return R{};
                return f.template Invoke<R>(std::forward<A>(args)...);
            }
        };
    }
};
}  // namespace Detail

}  // namespace Engine::Script

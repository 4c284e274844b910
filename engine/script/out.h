#pragma once
// Out parameters: a script passes an Out holder where a C++ function takes Out<T>&; the function
// writes `value` and the script reads holder.value after the call. Holders are made from C++
// (MakeOut<T>) and registered wherever scripts find them (e.g. static fields of a class).
#include <new>
#include <string>
#include <typeinfo>

#include "engine/script/call.h"
#include "engine/script/stack.h"

namespace Engine::Script {

template <class T>
struct Out {
    T value{};
};

namespace Detail {
template <class T>
std::string OutMetaName() {
    return std::string("Engine.Script.Out.") + typeid(T).name();
}

template <class T>
Out<T>* ToOut(lua_State* L, int i) {
    void* p = lua_touserdata(L, i);
    if (p == nullptr || !lua_getmetatable(L, i)) return nullptr;
    luaL_getmetatable(L, OutMetaName<T>().c_str());
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<Out<T>*>(p) : nullptr;
}

template <class T>
int OutIndex(lua_State* L) {
    std::string_view key = Get<std::string_view>(L, 2);
    if (key != "value") return 0;
    Push(L, ToOut<T>(L, 1)->value);
    return 1;
}

template <class T>
int OutNewIndex(lua_State* L) {
    if (Get<std::string_view>(L, 2) != "value") throw std::runtime_error("Out holders only have the field 'value'");
    ToOut<T>(L, 1)->value = Get<T>(L, 3);
    return 0;
}

template <class T>
int OutCollect(lua_State* L) {
    static_cast<Out<T>*>(lua_touserdata(L, 1))->~Out<T>();
    return 0;
}
}  // namespace Detail

// Pushes a new holder of T (value-initialized).
template <class T>
void PushOut(lua_State* L) {
    new (lua_newuserdata(L, sizeof(Out<T>))) Out<T>();
    if (luaL_newmetatable(L, Detail::OutMetaName<T>().c_str())) {
        lua_pushcfunction(L, Guarded<Detail::OutIndex<T>>);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, Guarded<Detail::OutNewIndex<T>>);
        lua_setfield(L, -2, "__newindex");
        lua_pushcfunction(L, Detail::OutCollect<T>);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
}

template <class T>
LuaRef MakeOut(lua_State* L) {
    PushOut<T>(L);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

template <class T>
struct Stack<Out<T>*> {
    static bool Is(lua_State* L, int i) { return Detail::ToOut<T>(L, i) != nullptr; }
    static Out<T>* Get(lua_State* L, int i) {
        Out<T>* o = Detail::ToOut<T>(L, i);
        if (o == nullptr) ThrowArgError(L, i, "Out holder");
        return o;
    }
};

}  // namespace Engine::Script

#pragma once
// References to Lua values held from C++. A reference keeps its value alive in the VM's registry,
// compares by raw equality, and outlives a closed VM inertly: it reads as invalid, calls do
// nothing, release is a no-op. Copies share one registry slot; the slot is freed with the last.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/vm_handle.h"

struct lua_State;

namespace Engine::Script {

class LuaRef {
public:
    LuaRef() = default;

    // References the value at `index` of L (nil and none give an empty reference).
    static LuaRef FromStack(lua_State* L, int index);

    bool Valid() const noexcept;  // holds a value of an open VM
    explicit operator bool() const noexcept { return Valid(); }
    int Type() const;             // LUA_T* of the value; LUA_TNONE when not valid
    lua_State* State() const noexcept;

    // Pushes the value (nil when not valid) onto L, which must belong to the same VM.
    void Push(lua_State* L) const;
    // Drops this handle's share; the slot is freed with the last copy.
    void Release() noexcept { holder_.reset(); }

    // Raw equality of the referenced values; two empty references are equal.
    bool operator==(const LuaRef& other) const;

    // Typed reads of the value (ScriptError-free: mismatches give the fallback).
    std::string ToString() const;

protected:
    struct Holder {
        Holder(VMHandlePtr v, int r) : vm(std::move(v)), ref(r) {}
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        ~Holder();
        VMHandlePtr vm;
        int ref;
    };
    std::shared_ptr<Holder> holder_;
};

using LuaResults = std::vector<LuaRef>;

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    static LuaFunction FromStack(lua_State* L, int index);  // empty unless a function

    // Calls with the arguments; false (nothing called) when the reference is not valid.
    // A script error throws ScriptError.
    template <class... A>
    bool Call(A&&... args) const;
    // Calls and returns every result; empty when not valid.
    template <class... A>
    LuaResults CallResults(A&&... args) const;
    // Calls and converts the first result; throws ScriptError when not valid or on a mismatch.
    template <class R, class... A>
    R Invoke(A&&... args) const;

    // A C++ callback that calls this function (a no-op or default result once invalid).
    template <class Sig>
    std::function<Sig> ToStdFunction() const;

private:
    explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}
    // Pushes the function; false when not valid.
    bool Prepare(lua_State*& L) const;
};

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    static LuaTable FromStack(lua_State* L, int index);  // empty unless a table

    template <class T, class K>
    T Get(const K& key) const;
    template <class K, class V>
    void Set(const K& key, const V& value) const;
    LuaFunction GetFunction(std::string_view key) const;
    size_t Length() const;

private:
    explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}
};

}  // namespace Engine::Script

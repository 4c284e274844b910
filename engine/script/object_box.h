#pragma once
// Userdata that carry C++ instances into scripts: engine objects by Ref (read as null once
// destroyed), shared objects by shared_ptr, value types by copy. Every box's metatable holds a
// tag at [1] and its ClassData at [2].
#include <climits>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/script/context.h"
#include "engine/script/lua_fwd.h"
#include "engine/types/type_registry.h"

namespace Engine::Script {

// Members sharing a script name; the first whose arity and argument types fit is called.
struct OverloadSet {
    std::string name;  // "Class.Member"
    int firstArg = 1;  // index of the first script argument
    int maxTop = INT_MAX;  // one member taking a fixed count: the index of its last argument
    std::vector<const ScriptMember*> members;
    const void* direct = nullptr;  // a lone member's callable, run by its ScriptMember::direct
    const char* boxKey = nullptr;  // instance members: ClassData::boxKey of their class, if it has one
};

struct ClassData {
    const TypeInfo* info = nullptr;
    ScriptHolding holding = ScriptHolding::None;  // the type's own, or the one it inherits
    std::string scriptName;  // dotted name as scripts see it
    int metatable = LUA_NOREF;
    // The registry name of the instance metatable ("" when taken by another class), so that a
    // method's own instance is recognised in one lookup (luaL_testudata).
    std::string boxKey;
    std::deque<ScriptMember> members;  // copies owned by the VM
    std::vector<std::unique_ptr<OverloadSet>> sets;
};

struct Box {
    const ClassData* cls;          // class of the held pointer
    void* (*get)(Box*);            // the instance as cls->info->type, or null once destroyed
    const void* (*identity)(Box*); // what == compares
    void (*destroy)(Box*);
};

extern const char kBoxTag;

// The box at `index`, or null for any other value.
Box* ToBox(lua_State* L, int index);
// Pushes a new box of `cls` built by `make(void* memory)`.
template <class B, class Make>
void PushBox(lua_State* L, const ClassData* cls, Make&& make) {
    B* box = static_cast<B*>(lua_newuserdata(L, sizeof(B)));
    make(static_cast<void*>(box));
    box->cls = cls;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
}

// The instance in `box` as `target` (null when unrelated); throws when destroyed.
void* CastBox(Box* box, const TypeInfo& target);

// The class of T in L's VM (cached per VM); null when T is not registered for scripts.
template <class T>
const ClassData* ClassOf(lua_State* L) {
    thread_local const Context* ctx = nullptr;
    thread_local unsigned generation = 0;
    thread_local const ClassData* cls = nullptr;
    const Context* now = Context::Of(L);
    if (now != ctx || now == nullptr || now->generation != generation) {
        ctx = now;
        generation = now ? now->generation : 0;
        cls = now ? now->Find(typeid(T)) : nullptr;
    }
    return cls;
}

[[noreturn]] void ThrowUnregistered(const char* typeName);

struct EngineBox : Box {
    Ref<Object> ref;
    void* typed;
};

template <class H>
struct HeldBox : Box {
    H held;
};

// Pushes an engine object as the class of its most derived registered type (nil for null).
template <class T>
void PushEngineObject(lua_State* L, T* object) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    Object* base = static_cast<Object*>(object);
    const ClassData* cls = Context::Of(L)->ObjectClass(typeid(*base));
    void* typed = nullptr;
    if (cls && cls->info->fromObject) typed = cls->info->fromObject(base);
    if (typed == nullptr) {
        cls = ClassOf<T>(L);
        typed = object;
    }
    if (cls == nullptr) ThrowUnregistered(typeid(T).name());
    PushBox<EngineBox>(L, cls, [&](void* mem) {
        auto* b = new (mem) EngineBox();
        b->ref = Ref<Object>(base);
        b->typed = typed;
        b->get = [](Box* x) -> void* {
            auto* e = static_cast<EngineBox*>(x);
            return e->ref.Get() ? e->typed : nullptr;
        };
        b->identity = [](Box* x) -> const void* { return static_cast<EngineBox*>(x)->ref.Get(); };
        b->destroy = [](Box* x) { static_cast<EngineBox*>(x)->~EngineBox(); };
    });
}

// Pushes a shared object of `cls`; `held` points to an instance of exactly cls's type.
inline void PushHeldShared(lua_State* L, const ClassData* cls, std::shared_ptr<void> held) {
    using B = HeldBox<std::shared_ptr<void>>;
    PushBox<B>(L, cls, [&](void* mem) {
        auto* b = new (mem) B();
        b->held = std::move(held);
        b->get = [](Box* x) -> void* { return static_cast<B*>(x)->held.get(); };
        b->identity = [](Box* x) -> const void* { return static_cast<B*>(x)->held.get(); };
        b->destroy = [](Box* x) { static_cast<B*>(x)->~B(); };
    });
}

template <class T>
void PushShared(lua_State* L, std::shared_ptr<T> object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    const ClassData* cls = nullptr;
    std::shared_ptr<void> held;
    if constexpr (std::is_polymorphic_v<T>) {
        cls = Context::Of(L)->Find(typeid(*object));
        if (cls) held = std::shared_ptr<void>(object, dynamic_cast<void*>(object.get()));
    }
    if (cls == nullptr) {
        cls = ClassOf<T>(L);
        held = std::shared_ptr<void>(object, static_cast<void*>(const_cast<std::remove_const_t<T>*>(object.get())));
    }
    if (cls == nullptr) ThrowUnregistered(typeid(T).name());
    PushHeldShared(L, cls, std::move(held));
}

template <class T>
void PushValue(lua_State* L, const T& value) {
    const ClassData* cls = ClassOf<T>(L);
    if (cls == nullptr) ThrowUnregistered(typeid(T).name());
    using B = HeldBox<T>;
    PushBox<B>(L, cls, [&](void* mem) {
        auto* b = new (mem) B{Box{}, value};
        b->get = [](Box* x) -> void* { return &static_cast<B*>(x)->held; };
        b->identity = [](Box* x) -> const void* { return x; };
        b->destroy = [](Box* x) { static_cast<B*>(x)->~B(); };
    });
}

}  // namespace Engine::Script

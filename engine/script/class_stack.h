/*
 * Moves registered C++ objects across the Lua stack inside boxes. Reads go through ToInstance and
 * IsInstance, which compare the box's class with the one registered for T; ToInstance then yields
 * the address of T's part of the object. The Stack forms differ in what nil means and in
 * ownership: a raw pointer borrows, a shared_ptr shares, a value is copied.
 */
#pragma once
// Stack<T> for registered classes: engine objects (T*, Ref<T>), shared objects (shared_ptr<T>,
// T*) and value types (T by copy, T* into the box). A destroyed engine object reads as null.
#include <memory>
#include <type_traits>

#include "engine/script/object_box.h"
#include "engine/script/stack.h"

namespace Engine::Script {

template <class T>
struct IsSpecialClass : std::false_type {};
template <class T>
struct IsSpecialClass<Ref<T>> : std::true_type {};
template <class T>
struct IsSpecialClass<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsSpecialClass<std::optional<T>> : std::true_type {};
template <class T>
struct IsSpecialClass<std::function<T>> : std::true_type {};
template <class... T>
struct IsSpecialClass<std::tuple<T...>> : std::true_type {};

// Keeps the wrappers above from being taken for registered classes themselves.
template <class T>
concept BoundClass = std::is_class_v<T> && !IsSpecialClass<T>::value;

// The instance at `index` as T (null for nil, none and destroyed objects); throws for others.
template <class T>
T* ToInstance(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    Box* box = ToBox(L, index);
    const ClassData* cls = ClassOf<std::remove_const_t<T>>(L);
    if (box == nullptr || cls == nullptr) ThrowArgError(L, index, ScriptTypeName(L, typeid(T)));
    void* p = box->get(box);
    // Tested before the class, so a destroyed object reads as null even where T is an unrelated
    // type.
    if (p == nullptr) return nullptr;
    if (box->cls != cls) {
        // A base may sit at an offset inside the object, so casting the void* straight to T would
        // be wrong; Upcast adjusts it, or gives null for an unrelated class.
        p = box->cls->info->Upcast(p, *cls->info);
        if (p == nullptr) ThrowArgError(L, index, cls->scriptName);
    }
    return static_cast<T*>(p);
}

template <class T>
bool IsInstance(lua_State* L, int index) {
    // Nil passes because the pointer forms read it as null; the by-value form excludes it itself.
    if (lua_isnoneornil(L, index)) return true;
    Box* box = ToBox(L, index);
    const ClassData* cls = ClassOf<std::remove_const_t<T>>(L);
    return box && cls && (box->cls == cls || box->cls->info->IsA(*cls->info));
}

template <BoundClass T>
struct Stack<T*> {
    static void Push(lua_State* L, T* v) {
        if constexpr (std::is_base_of_v<Object, T>) PushEngineObject(L, const_cast<std::remove_const_t<T>*>(v));
        else static_assert(std::is_base_of_v<Object, T>, "push plain objects as shared_ptr or by value");
    }
    static bool Is(lua_State* L, int i) { return IsInstance<T>(L, i); }
    static T* Get(lua_State* L, int i) { return ToInstance<T>(L, i); }
};

template <class T>
struct Stack<Ref<T>> {
    static void Push(lua_State* L, const Ref<T>& v) { PushEngineObject(L, v.Get()); }
    static bool Is(lua_State* L, int i) { return IsInstance<T>(L, i); }
    static Ref<T> Get(lua_State* L, int i) { return Ref<T>(ToInstance<T>(L, i)); }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& v) { PushShared(L, v); }
    static bool Is(lua_State* L, int i) { return IsInstance<T>(L, i); }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = ToInstance<T>(L, i);
        if (p == nullptr) return nullptr;
        Box* box = ToBox(L, i);
        const ClassData* cls = box->cls;
        // The cast below is valid only for a box holding a shared_ptr, so the box's own class is
        // asked, not T's.
        if (cls->holding != ScriptHolding::Shared) ThrowArgError(L, i, "shared object");
        auto* held = static_cast<HeldBox<std::shared_ptr<void>>*>(box);
        // Aliasing constructor: with the object at 0x1000 and T's part at 0x1008, the result
        // points to 0x1008 but shares held's count, keeping the whole object alive.
        return std::shared_ptr<T>(held->held, p);
    }
};

template <BoundClass T>
    requires(!std::is_base_of_v<Object, T>)
struct Stack<T> {
    static void Push(lua_State* L, const T& v) { PushValue(L, v); }
    static bool Is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && IsInstance<T>(L, i); }
    static T Get(lua_State* L, int i) {
        const T* p = ToInstance<T>(L, i);
        if (p == nullptr) ThrowArgError(L, i, ScriptTypeName(L, typeid(T)));
        return *p;
    }
};

}  // namespace Engine::Script

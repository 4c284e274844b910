#pragma once
// Marshalling between C++ values and the Lua stack. Stack<T> has:
//   Push(L, v)      pushes v
//   Is(L, i)        the value at i converts to T (used to choose overloads)
//   Get(L, i)       converts, throwing ArgError on a mismatch
// Text pushed to scripts ends at its first NUL; Bytes (byte arrays) cross as whole Lua strings,
// other std::vector<T> as sequence tables.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/script/int64.h"
#include "engine/script/lua_fwd.h"
#include "engine/script/lua_ref.h"

namespace Engine::Script {

using Bytes = std::vector<uint8_t>;

// A wrong script argument; the binding layer turns it into a script error.
struct ArgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "bad argument #index (<expected> expected, got <type of the value>)"; `got` replaces the type.
[[noreturn]] void ThrowArgError(lua_State* L, int index, std::string_view expected);
[[noreturn]] void ThrowArgError(lua_State* L, int index, std::string_view expected, std::string_view got);

// Rethrows an error about a part of argument #index ("element 2", "field 'x'") as
// "bad argument #index (<part>: <inner reason>)".
[[noreturn]] void ThrowNestedArgError(int index, std::string_view part, const ArgError& inner);

// The name scripts know a C++ type by: its script class, else its registered name.
std::string ScriptTypeName(lua_State* L, std::type_index type);

// A number as error messages show it ("2.5", "1099511627776", "nan", "inf").
std::string NumberText(double d);

// Integer arguments take a number that is integral and within [min, max].
bool FitsInteger(lua_State* L, int i, double min, double max);
double CheckInteger(lua_State* L, int i, double min, double max);

template <class T, class Enable = void>
struct Stack;

// Stack<T>::kRest: the parameter takes every script argument from its index on.
template <class T>
concept RestParameter = requires { Stack<std::remove_cvref_t<T>>::kRest; };

template <>
struct Stack<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TBOOLEAN) ThrowArgError(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
};

template <class T>
concept SmallInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 4;

template <SmallInteger T>
struct Stack<T> {
    static constexpr double kMin = static_cast<double>(std::numeric_limits<T>::min());
    static constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return FitsInteger(L, i, kMin, kMax); }
    static T Get(lua_State* L, int i) { return static_cast<T>(CheckInteger(L, i, kMin, kMax)); }
};

template <class T>
    requires(std::is_integral_v<T> && sizeof(T) == 8)
struct Stack<T> {
    static void Push(lua_State* L, T v) {
        if constexpr (std::is_signed_v<T>) PushInt64(L, v);
        else PushUInt64(L, v);
    }
    static bool Is(lua_State* L, int i) {
        if constexpr (std::is_signed_v<T>) return FitsInt64(L, i);
        else return FitsUInt64(L, i);
    }
    static T Get(lua_State* L, int i) {
        if constexpr (std::is_signed_v<T>) return CheckInt64(L, i);
        else return CheckUInt64(L, i);
    }
};

template <std::floating_point T>
struct Stack<T> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowArgError(L, i, "number");
        return static_cast<T>(lua_tonumber(L, i));
    }
};

// Whether `value` is declared by the registered enum `type` (true for enums scripts do not know).
bool IsDeclaredEnumValue(lua_State* L, std::type_index type, int64_t value);

// Enums cross as their underlying integers; an enum registered with its values takes only those.
template <class T>
    requires std::is_enum_v<T>
struct Stack<T> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
    static bool Is(lua_State* L, int i) {
        return Stack<U>::Is(L, i) &&
               IsDeclaredEnumValue(L, typeid(T), static_cast<int64_t>(lua_tonumber(L, i)));
    }
    static T Get(lua_State* L, int i) {
        const U raw = Stack<U>::Get(L, i);
        if (!IsDeclaredEnumValue(L, typeid(T), static_cast<int64_t>(raw)))
            ThrowArgError(L, i, ScriptTypeName(L, typeid(T)), NumberText(static_cast<double>(raw)));
        return static_cast<T>(raw);
    }
};

inline bool IsText(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
// Text parameters take a string, or a number (converted as Lua does).
inline bool IsTextOrNumber(lua_State* L, int i) {
    const int t = lua_type(L, i);
    return t == LUA_TSTRING || t == LUA_TNUMBER;
}
inline std::string_view CheckText(lua_State* L, int i) {
    if (!IsTextOrNumber(L, i)) ThrowArgError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return {s, n};
}

template <>
struct Stack<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushstring(L, v.c_str()); }
    static bool Is(lua_State* L, int i) { return IsTextOrNumber(L, i); }
    static std::string Get(lua_State* L, int i) { return std::string(CheckText(L, i)); }
};

// Valid while the Lua value stays on the stack (arguments of the current call).
template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.substr(0, v.find('\0')).size());
    }
    static bool Is(lua_State* L, int i) { return IsTextOrNumber(L, i); }
    static std::string_view Get(lua_State* L, int i) { return CheckText(L, i); }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return IsTextOrNumber(L, i); }
    static const char* Get(lua_State* L, int i) { return CheckText(L, i).data(); }
};

template <>
struct Stack<Bytes> {
    static void Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool Is(lua_State* L, int i) { return IsTextOrNumber(L, i); }
    static Bytes Get(lua_State* L, int i) {
        std::string_view s = CheckText(L, i);
        auto* p = reinterpret_cast<const uint8_t*>(s.data());
        return Bytes(p, p + s.size());
    }
};

template <>
struct Stack<LuaRef> {
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
    static bool Is(lua_State*, int) { return true; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
};

template <>
struct Stack<LuaFunction> {
    static void Push(lua_State* L, const LuaFunction& v) { v.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static LuaFunction Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "function");
        return LuaFunction::FromStack(L, i);
    }
};

template <>
struct Stack<LuaTable> {
    static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static LuaTable Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "table");
        return LuaTable::FromStack(L, i);
    }
};

template <class T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Stack<T>::Push(L, *v);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Stack<T>::Get(L, i);
    }
};

// Arrays (other than Bytes) cross as sequence tables, element k at [k + 1]. Reading takes #t
// elements; nil reads as an empty array; a non-table or a wrong element is an ArgError naming the
// element. A null element pushes nil and leaves a hole.
template <class T>
struct Stack<std::vector<T>> {
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Stack<T>::Push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        if (!lua_istable(L, i)) return false;
        const int t = Absolute(L, i);
        const int n = static_cast<int>(lua_objlen(L, t));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, t, k);
            const bool fits = Stack<T>::Is(L, lua_gettop(L));
            lua_pop(L, 1);
            if (!fits) return false;
        }
        return true;
    }
    static std::vector<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_istable(L, i)) ThrowArgError(L, i, "table");
        const int t = Absolute(L, i);
        const int n = static_cast<int>(lua_objlen(L, t));
        std::vector<T> out;
        out.reserve(static_cast<size_t>(n));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, t, k);
            try {
                out.push_back(Stack<T>::Get(L, lua_gettop(L)));
            } catch (const ArgError& e) {
                lua_pop(L, 1);
                ThrowNestedArgError(i, "element " + std::to_string(k), e);
            }
            lua_pop(L, 1);
        }
        return out;
    }

private:
    static int Absolute(lua_State* L, int i) { return i > 0 || i <= LUA_REGISTRYINDEX ? i : lua_gettop(L) + i + 1; }
};

// Pushes a C++ callable as a Lua function (defined in function_push.h).
void PushClosure(lua_State* L, std::function<int(lua_State*)> fn);

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
using PushAs = std::conditional_t<std::is_array_v<std::remove_reference_t<T>>, const char*, Bare<T>>;

template <class T>
void Push(lua_State* L, T&& v) {
    Stack<PushAs<T>>::Push(L, std::forward<T>(v));
}

template <class T>
T Get(lua_State* L, int i) {
    return Stack<Bare<T>>::Get(L, i);
}

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// Pushes a result: std::tuple becomes several results. Returns the count pushed.
template <class T>
int PushResult(lua_State* L, T&& v) {
    if constexpr (IsTuple<Bare<T>>::value) {
        return std::apply(
            [L](auto&&... parts) {
                (Push(L, std::forward<decltype(parts)>(parts)), ...);
                return static_cast<int>(sizeof...(parts));
            },
            std::forward<T>(v));
    } else {
        Push(L, std::forward<T>(v));
        return 1;
    }
}

namespace Detail {
template <class Sig>
struct Adapter;
}

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    static void Push(lua_State* L, const Fn& fn);
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static Fn Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "function");
        if (lua_isnoneornil(L, i)) return {};
        return LuaFunction::FromStack(L, i).ToStdFunction<R(A...)>();
    }
};

// ---- calling C++ callables with arguments from the stack


// Argument reader: by value and const reference through Stack<T>; a non-const reference to a
// class reads a non-null pointer (Stack<T*>).
template <class T>
struct Arg {
    static bool Is(lua_State* L, int i) { return Stack<Bare<T>>::Is(L, i); }
    static decltype(auto) Get(lua_State* L, int i) { return Stack<Bare<T>>::Get(L, i); }
};

template <class T>
    requires(std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
struct Arg<T> {
    using P = std::remove_reference_t<T>*;
    static bool Is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && Stack<P>::Is(L, i); }
    static T Get(lua_State* L, int i) {
        P p = Stack<P>::Get(L, i);
        if (p == nullptr) ThrowArgError(L, i, ScriptTypeName(L, typeid(std::remove_cvref_t<T>)));
        return *p;
    }
};

template <class... A>
bool AcceptsArgs(lua_State* L, int first) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (Arg<A>::Is(L, first + static_cast<int>(I)) && ...);
    }(std::index_sequence_for<A...>{});
}

// Calls f with arguments read from `first` on; pushes the result. Returns the result count.
template <class R, class... A, class F>
int CallWithArgs(lua_State* L, int first, F&& f) {
    return [&]<size_t... I>(std::index_sequence<I...>) -> int {
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, Arg<A>::Get(L, first + static_cast<int>(I))...);
            return 0;
        } else {
            return PushResult(L, std::invoke(f, Arg<A>::Get(L, first + static_cast<int>(I))...));
        }
    }(std::index_sequence_for<A...>{});
}

}  // namespace Engine::Script

#include "engine/script/lua_ref_impl.h"

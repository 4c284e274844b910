#pragma once
// Calls of script functions with an argument array of any C++ values that scripts can take.
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/script/class_stack.h"
#include "engine/script/lua_ref.h"
#include "engine/script/stack.h"

namespace Kestrune {

// One argument: any value the binding layer can push (text is copied).
class LuaArg {
public:
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, LuaArg>)
    LuaArg(T&& value) : push_(MakePush(std::forward<T>(value))) {}

    void Push(lua_State* L) const { push_(L); }

private:
    template <class T>
    static std::function<void(lua_State*)> MakePush(T&& value) {
        if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>)
            return [v = std::string(std::string_view(value))](lua_State* L) { Engine::Script::Push(L, v); };
        else if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>)
            return [](lua_State* L) { Engine::Script::Push(L, Engine::Script::LuaRef()); };
        else
            return [v = std::remove_cvref_t<T>(std::forward<T>(value))](lua_State* L) { Engine::Script::Push(L, v); };
    }

    std::function<void(lua_State*)> push_;
};

class LuaExtension {
public:
    LuaExtension() = delete;

    static constexpr size_t kMaxArgs = 9;

    // Calls the function with the elements of args as separate arguments. Nothing is called for
    // an empty reference or for more than kMaxArgs arguments (logged). Throws ScriptError.
    static void CallEx(const Engine::Script::LuaFunction& luaFunction, std::span<const LuaArg> args = {});
    // The same, returning every result; none when nothing was called.
    static std::optional<Engine::Script::LuaResults> InvokeEx(const Engine::Script::LuaFunction& luaFunction,
                                                              std::span<const LuaArg> args = {});
};

}  // namespace Kestrune

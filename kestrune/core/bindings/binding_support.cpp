/*
 * Copies script array tables into C++ string vectors, as UTF-8 or converted to UTF-16, and leaves
 * the Lua stack balanced on success and on a rejected element.
 */
#include "kestrune/core/bindings/binding_support.h"

#include <fmt/format.h>

#include "engine/text/utf.h"

namespace Kestrune::Bindings {

std::vector<std::string> ReadStringArray(const Engine::Script::LuaTable& table, std::string_view what) {
    lua_State* L = table.State();
    if (L == nullptr) throw Engine::Script::ArgError(fmt::format("{}: a table of strings expected", what));
    std::vector<std::string> out;
    size_t n = table.Length();
    out.reserve(n);
    table.Push(L);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, static_cast<int>(i));
        // Tests the exact type because lua_tolstring would also accept a number and convert it.
        if (lua_type(L, -1) != LUA_TSTRING) {
            // Removes both the element and the table before throwing.
            lua_pop(L, 2);
            throw Engine::Script::ArgError(fmt::format("{}: element {} is not a string", what, i));
        }
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // The explicit length keeps embedded zero bytes; the copy is made before the pop, while
        // Lua still holds the string.
        out.emplace_back(s, len);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

std::vector<std::u16string> ReadUtf16Array(const Engine::Script::LuaTable& table, std::string_view what) {
    std::vector<std::u16string> out;
    for (const std::string& s : ReadStringArray(table, what)) out.push_back(Engine::Strings::Utf8ToUtf16(s));
    return out;
}

}  // namespace Kestrune::Bindings

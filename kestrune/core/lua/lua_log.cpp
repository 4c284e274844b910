/*
 * Turns the arguments of a script call into one text line and sends it to the engine log at one of
 * three severities. RegisterLogFunctions installs one instantiation of LogFunction per global
 * name; each formats through FormatLogLine, which hands the values one by one to AppendValue.
 */
#include "kestrune/core/lua/lua_log.h"

#include <cstdint>

#include <fmt/format.h>

#include "engine/log/debug.h"
#include "engine/script/call.h"
#include "kestrune/core/lua/kes_lua.h"

namespace Kestrune {
namespace {

template <KesLua::ELog Severity>
int LogFunction(lua_State* L) {
    std::string line = FormatLogLine(L);
    switch (Severity) {
        case KesLua::ELog::Normal: Engine::Debug::Log(line); break;
        case KesLua::ELog::Warning: Engine::Debug::LogWarning(line); break;
        case KesLua::ELog::Error: Engine::Debug::LogError(line); break;
    }
    return 0;
}

// Index i must not be a number the caller still needs as a number, since lua_tolstring rewrites it
// in place as a string.
void AppendValue(lua_State* L, int i, std::string& out) {
    switch (lua_type(L, i)) {
        case LUA_TSTRING:
        case LUA_TNUMBER: {
            size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            // The explicit length keeps strings with embedded zero bytes whole.
            out.append(s, n);
            break;
        }
        case LUA_TNIL: out += "nil"; break;
        case LUA_TBOOLEAN: out += lua_toboolean(L, i) ? "true" : "false"; break;
        default: {
            // A table at address 0x1f is written as table:0x1F.
            const void* p = lua_topointer(L, i);
            if (p == nullptr) out += "nil";
            else out += fmt::format("{}:0x{:X}", luaL_typename(L, i), reinterpret_cast<uintptr_t>(p));
        }
    }
}

}  // namespace

std::string FormatLogLine(lua_State* L) {
    std::string line;
    // Taken once, before the loop pushes temporary copies; a call without arguments gives an empty
    // line.
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) line += "    ";
        if (lua_type(L, i) == LUA_TNUMBER) {
            lua_pushvalue(L, i);  // lua_tolstring would turn the argument itself into a string
            AppendValue(L, lua_gettop(L), line);
            lua_pop(L, 1);
        } else {
            AppendValue(L, i, line);
        }
    }
    return line;
}

void RegisterLogFunctions(lua_State* L) {
    lua_pushcfunction(L, Engine::Script::Guarded<LogFunction<KesLua::ELog::Normal>>);
    lua_setfield(L, LUA_GLOBALSINDEX, "Log");
    lua_pushcfunction(L, Engine::Script::Guarded<LogFunction<KesLua::ELog::Warning>>);
    lua_setfield(L, LUA_GLOBALSINDEX, "LogWarn");
    lua_pushcfunction(L, Engine::Script::Guarded<LogFunction<KesLua::ELog::Error>>);
    lua_setfield(L, LUA_GLOBALSINDEX, "LogError");
}

}  // namespace Kestrune

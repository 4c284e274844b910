/*
 * Supplies the untemplated parts of argument checking and turns C++ callables into Lua functions.
 * Checks report failure by throwing ArgError. A closure lives in userdata, is run through
 * GuardedInvoke, and is destroyed by __gc.
 */
#include "engine/script/stack.h"

#include <cmath>
#include <new>

#include <fmt/format.h>

#include "engine/script/call.h"
#include "engine/script/object_box.h"

namespace Engine::Script {
namespace {

constexpr const char* kClosureMeta = "Engine.Script.closure";
using Closure = std::function<int(lua_State*)>;

int CollectClosure(lua_State* L) {
    static_cast<Closure*>(lua_touserdata(L, 1))->~Closure();
    return 0;
}

int CallClosure(lua_State* L) {
    auto* fn = static_cast<Closure*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = GuardedInvoke(L, *fn);
    // A negative count signals failure. Raising only here, after GuardedInvoke has returned, keeps
    // Lua's jump from skipping C++ destructors.
    if (n < 0) return lua_error(L);
    return n;
}

}  // namespace

// Boxes of bound classes are named by their class.
void ThrowArgError(lua_State* L, int index, std::string_view expected) {
    const Box* box = ToBox(L, index);
    ThrowArgError(L, index, expected, box ? std::string_view(box->cls->scriptName) : luaL_typename(L, index));
}

void ThrowArgError(lua_State*, int index, std::string_view expected, std::string_view got) {
    throw ArgError(fmt::format("bad argument #{} ({} expected, got {})", index, expected, got));
}

void ThrowNestedArgError(int index, std::string_view part, const ArgError& inner) {
    // "bad argument #<k> (T expected, got U)" -> "bad argument #index (<part>: T expected, got U)"
    std::string_view reason = inner.what();
    const auto open = reason.find(" (");
    // For "bad argument #1 (number expected, got nil)", open is 15 and the size 42, so 24
    // characters from 17 remain: "number expected, got nil". Other texts are kept whole.
    if (open != std::string_view::npos && reason.back() == ')')
        reason = reason.substr(open + 2, reason.size() - open - 3);
    throw ArgError(fmt::format("bad argument #{} ({}: {})", index, part, reason));
}

std::string NumberText(double d) {
    if (std::isnan(d)) return "nan";
    return fmt::format("{}", d);
}

bool FitsInteger(lua_State* L, int i, double min, double max) {
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    const double d = lua_tonumber(L, i);
    // NaN fails every comparison.
    return d >= min && d <= max && d == std::floor(d);
}

double CheckInteger(lua_State* L, int i, double min, double max) {
    if (lua_type(L, i) != LUA_TNUMBER) ThrowArgError(L, i, "number");
    const double d = lua_tonumber(L, i);
    if (d != std::floor(d)) ThrowArgError(L, i, "integer", NumberText(d));  // fractions and NaN
    // Infinity equals its own floor, so it is caught here.
    if (d < min || d > max) ThrowArgError(L, i, fmt::format("integer in {}..{}", min, max), NumberText(d));
    return d;
}

void PushClosure(lua_State* L, std::function<int(lua_State*)> fn) {
    void* mem = lua_newuserdata(L, sizeof(Closure));
    new (mem) Closure(std::move(fn));
    // The metatable is filled only on first use, and attached after the Closure is constructed, so
    // __gc never meets raw memory.
    if (luaL_newmetatable(L, kClosureMeta)) {
        lua_pushcfunction(L, CollectClosure);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallClosure, 1);
}

}  // namespace Engine::Script
